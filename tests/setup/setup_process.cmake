# Client process helpers against a dummy "tessaly.exe".
add_executable(setup_dummy_client WIN32 ${CMAKE_CURRENT_LIST_DIR}/dummy_client.cc)
target_compile_options(setup_dummy_client PRIVATE ${TESSALY_WARNINGS})
target_link_options(setup_dummy_client PRIVATE -municode)
set_target_properties(setup_dummy_client PROPERTIES OUTPUT_NAME tessaly
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/dummy_client)
tessaly_add_test(NAME setup_client_process_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/client_process_test.cc LIBS setup_core GUI)
add_dependencies(setup_client_process_test setup_dummy_client)
set_tests_properties(setup_client_process_test PROPERTIES RESOURCE_LOCK tessaly_client_process)
