# The uninstaller's start-up rules and worker steps.
tessaly_add_test(NAME setup_uninstall_start_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/uninstall_start_test.cc LIBS uninstall_app)
tessaly_add_test(NAME setup_uninstall_steps_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/uninstall_steps_test.cc LIBS uninstall_app)
# The steps delete the product's own keys.
set_tests_properties(setup_uninstall_steps_test PROPERTIES RESOURCE_LOCK tessaly_registry)
# The window, with the uninstaller's skin as packed (the setup skin with its own files over it).
tessaly_add_test(NAME setup_uninstall_form_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/uninstall_form_test.cc LIBS uninstall_app GUI)
add_dependencies(setup_uninstall_form_test uninstall_skin)
target_compile_definitions(setup_uninstall_form_test PRIVATE
  "UNINSTALL_RES_DIR=L\"${CMAKE_BINARY_DIR}/setup_new/UnInstall/skin_stage/res/\""
  TESSALY_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
target_include_directories(setup_uninstall_form_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/ui)
tessaly_add_test(NAME setup_uninstall_program_resources_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/uninstall_program_resources_test.cc LIBS setup_skin)
add_dependencies(setup_uninstall_program_resources_test UnInstall)
