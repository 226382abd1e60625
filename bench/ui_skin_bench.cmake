# Building a skinned window of about 60 controls and its first paint against parsing the same
# skin alone (not a test; needs a display).
add_executable(ui_skin_bench ${CMAKE_CURRENT_LIST_DIR}/ui_skin_bench.cc)
target_link_libraries(ui_skin_bench PRIVATE ui)
target_compile_options(ui_skin_bench PRIVATE ${TESSALY_WARNINGS})
