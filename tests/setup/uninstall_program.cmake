# The uninstaller's start-up rules and worker steps.
tessaly_add_test(NAME setup_uninstall_start_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/uninstall_start_test.cc LIBS uninstall_app)
tessaly_add_test(NAME setup_uninstall_steps_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/uninstall_steps_test.cc LIBS uninstall_app)
# The steps delete the product's own keys.
set_tests_properties(setup_uninstall_steps_test PROPERTIES RESOURCE_LOCK tessaly_registry)
