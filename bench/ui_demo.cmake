# The ui framework's demo program (started by scripts/run.sh until the client exists). It lands in
# bin/ with the skin and language folders copied beside it (on every build, so skin edits show).
add_executable(ui_demo WIN32
  ${CMAKE_SOURCE_DIR}/src/ui_demo/main.cc
  ${CMAKE_SOURCE_DIR}/src/ui_demo/demo_window.cc)
target_link_libraries(ui_demo PRIVATE ui)
target_link_options(ui_demo PRIVATE -municode)
target_compile_options(ui_demo PRIVATE ${TESSALY_WARNINGS})
set_target_properties(ui_demo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
add_custom_target(ui_demo_assets
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/themes ${CMAKE_BINARY_DIR}/bin/themes
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/lang ${CMAKE_BINARY_DIR}/bin/lang
  VERBATIM)
add_dependencies(ui_demo ui_demo_assets)
