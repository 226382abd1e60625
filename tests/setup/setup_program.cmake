# The installer program's parts: install steps, path checks, skin archive, licence stream.
tessaly_add_test(NAME setup_install_steps_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/install_steps_test.cc LIBS setup_steps)
add_dependencies(setup_install_steps_test setup_test_fixtures)
tessaly_add_test(NAME setup_install_path_check_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/install_path_check_test.cc LIBS setup_forms)
tessaly_add_test(NAME setup_skin_archive_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/skin_archive_test.cc LIBS setup_skin GUI)
tessaly_add_test(NAME setup_licence_stream_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/licence_stream_test.cc LIBS setup_forms)
# The steps write the product's own keys.
set_tests_properties(setup_install_steps_test PROPERTIES RESOURCE_LOCK tessaly_registry)
