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

# Whole-program runs (tests/e2e/test_setup_program.py): a helper that drives the windows from
# outside, and two installer builds with test payloads: one carrying the dummy client as
# tessaly.exe (so the restart after the install is seen), one without any payload.
add_executable(setup_window_poke ${CMAKE_CURRENT_LIST_DIR}/window_poke.cc)
target_compile_options(setup_window_poke PRIVATE ${TESSALY_WARNINGS})
target_link_options(setup_window_poke PRIVATE -municode)

set(TEST_SETUP_DIR ${CMAKE_CURRENT_BINARY_DIR}/test_setup)
set(TEST_PAYLOAD ${TEST_SETUP_DIR}/payload.7z)
set(SETUP_SKIN_ZIP ${CMAKE_BINARY_DIR}/setup_new/src/setup/skin.zip)
add_custom_command(OUTPUT ${TEST_PAYLOAD}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${TEST_SETUP_DIR}/stage
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TEST_SETUP_DIR}/stage/release/themes/default
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/themes/default/global.xml
          ${TEST_SETUP_DIR}/stage/release/themes/default/
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:setup_dummy_client>
          ${TEST_SETUP_DIR}/stage/release/tessaly.exe
  COMMAND ${CMAKE_SOURCE_DIR}/setup_new/src/setup/build/make_payload.sh ${TEST_PAYLOAD}
          ${TEST_SETUP_DIR}/stage
  DEPENDS setup_dummy_client ${CMAKE_SOURCE_DIR}/setup_new/src/setup/build/make_payload.sh
  VERBATIM)
add_custom_target(setup_test_payload DEPENDS ${TEST_PAYLOAD})

foreach(variant with_client no_payload)
  set(rc ${TEST_SETUP_DIR}/${variant}.rc)
  set(lines "#include <windows.h>\nLANGUAGE LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED\n")
  string(APPEND lines "107 ICON \"${CMAKE_SOURCE_DIR}/setup_new/src/setup/build/setup.ico\"\n")
  string(APPEND lines "133 ZIP \"${SETUP_SKIN_ZIP}\"\n")
  if(variant STREQUAL with_client)
    string(APPEND lines "132 ZIP \"${TEST_PAYLOAD}\"\n")
  endif()
  file(GENERATE OUTPUT ${rc} CONTENT "${lines}")
  add_executable(tessalysetup_${variant} WIN32
    ${CMAKE_SOURCE_DIR}/setup_new/src/setup/app/setup_main.cc ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${SETUP_SKIN_ZIP};${TEST_PAYLOAD}")
  target_compile_options(tessalysetup_${variant} PRIVATE ${TESSALY_WARNINGS})
  target_link_libraries(tessalysetup_${variant} PRIVATE setup_forms)
  target_link_options(tessalysetup_${variant} PRIVATE -municode)
  add_dependencies(tessalysetup_${variant} setup_archives setup_test_payload)
endforeach()

# The older list and combo controls of the setup programs' ui build.
tessaly_add_test(NAME setup_older_controls_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/older_controls_test.cc LIBS ui_setup GUI)
tessaly_add_test(NAME setup_msg_form_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/msg_form_test.cc LIBS setup_forms GUI)
target_compile_definitions(setup_msg_form_test PRIVATE
  "SETUP_RES_DIR=L\"${CMAKE_SOURCE_DIR}/setup_new/src/setup/res/\"")
tessaly_add_test(NAME setup_older_combo_window_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/older_combo_window_test.cc LIBS ui_setup GUI)
target_include_directories(setup_older_combo_window_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/ui
                                                                  ${CMAKE_SOURCE_DIR}/tests)
tessaly_add_test(NAME setup_older_list_window_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/older_list_window_test.cc LIBS ui_setup GUI)
target_include_directories(setup_older_list_window_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/ui)
target_compile_definitions(setup_older_list_window_test PRIVATE
  TESSALY_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
tessaly_add_test(NAME setup_program_resources_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/setup_program_resources_test.cc LIBS version)
add_dependencies(setup_program_resources_test tessalysetup)
# The installer's window on its progress page, checked in its pixels.
tessaly_add_test(NAME setup_progress_window_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/setup_progress_window_test.cc LIBS setup_forms GUI)
target_include_directories(setup_progress_window_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/ui)
target_compile_definitions(setup_progress_window_test PRIVATE
  "SETUP_RES_DIR=L\"${CMAKE_SOURCE_DIR}/setup_new/src/setup/res/\""
  TESSALY_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
