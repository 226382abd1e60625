# The browser engine stand-in and the client's main message loops.
tessaly_add_test(NAME cef_standin_base_test SOURCES cef_base_test.cc LIBS cefstandin)
tessaly_add_test(NAME cef_standin_pipe_test SOURCES cef_pipe_test.cc LIBS cefstandin)
tessaly_add_test(NAME cef_standin_task_test SOURCES cef_task_test.cc LIBS cefstandin GUI)
tessaly_add_test(NAME cef_standin_router_test SOURCES cef_router_test.cc LIBS cefstandin GUI)
tessaly_add_test(NAME app_cef_main_message_loop_test SOURCES main_message_loop_test.cc LIBS app_cef_loop GUI)

# A small client of the engine: the renderer sub-process of the browser tests
# below and the program the whole-program tests (tests/e2e) drive.
add_executable(cef_test_client WIN32 ${CMAKE_SOURCE_DIR}/tests/e2e/test_client/cef_test_client.cc)
target_compile_options(cef_test_client PRIVATE ${TESSALY_WARNINGS})
target_link_libraries(cef_test_client PRIVATE cefstandin)
target_link_options(cef_test_client PRIVATE -municode)

tessaly_add_test(NAME cef_standin_browser_test SOURCES cef_browser_test.cc LIBS cefstandin GUI TIMEOUT 120)
target_compile_definitions(cef_standin_browser_test PRIVATE
  CEF_TEST_RENDERER_EXE="$<TARGET_FILE_NAME:cef_test_client>")
add_dependencies(cef_standin_browser_test cef_test_client)
set_target_properties(cef_test_client PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

# The automation channel on its own (it is one per process).
tessaly_add_test(NAME cef_standin_automation_test SOURCES cef_automation_test.cc LIBS cefstandin TIMEOUT 60)
