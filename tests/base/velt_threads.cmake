# Base library: threads, framework threads, thread registry, message loops and pumps, time,
# command line, weak tasks and replace-all.
tessaly_add_test(NAME base_time_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/time_test.cc ${CMAKE_CURRENT_SOURCE_DIR}/tick_count_test.cc
  LIBS velt)
tessaly_add_test(NAME base_cmd_line_args_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/cmd_line_args_test.cc LIBS velt)
tessaly_add_test(NAME base_replace_all_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/replace_all_test.cc LIBS velt)
tessaly_add_test(NAME base_thread_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/thread_test.cc
          ${CMAKE_CURRENT_SOURCE_DIR}/framework_thread_test.cc
          ${CMAKE_CURRENT_SOURCE_DIR}/thread_registry_test.cc
  LIBS velt TIMEOUT 120)
tessaly_add_test(NAME base_message_loop_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/message_loop_test.cc
          ${CMAKE_CURRENT_SOURCE_DIR}/weak_task_test.cc
          ${CMAKE_CURRENT_SOURCE_DIR}/destroy_callback_test.cc
  LIBS velt TIMEOUT 120)
tessaly_add_test(NAME base_ui_message_pump_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ui_message_pump_test.cc
  LIBS velt GUI TIMEOUT 120)
