# The screenshot canvas painting during a long free-hand stroke, against a short one of the same
# run (not a test; paints into memory).
add_executable(capture_stroke_bench ${CMAKE_CURRENT_LIST_DIR}/capture_stroke_bench.cc)
target_link_libraries(capture_stroke_bench PRIVATE uikit)
target_compile_options(capture_stroke_bench PRIVATE ${TESSALY_WARNINGS})
