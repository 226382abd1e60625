# The picture viewer opening a large JPEG to its first paint, against GDI+ decoding the file
# alone (not a test; opens a window).
add_executable(image_view_bench ${CMAKE_CURRENT_LIST_DIR}/image_view_bench.cc)
target_link_libraries(image_view_bench PRIVATE uikit_image_view uikit)
target_compile_options(image_view_bench PRIVATE ${TESSALY_WARNINGS})
target_compile_definitions(image_view_bench PRIVATE UIKIT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
