# The screenshot tool's screen copy with PNG writing and its frosted-glass blur, each against a
# baseline of the same run (not a test; needs a display).
add_executable(capture_bench ${CMAKE_CURRENT_LIST_DIR}/capture_bench.cc)
target_link_libraries(capture_bench PRIVATE uikit)
target_compile_options(capture_bench PRIVATE ${TESSALY_WARNINGS})
