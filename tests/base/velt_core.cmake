# Base library core: strings, paths and files, logger, at-exit manager, locks, singletons, weak callbacks.
foreach(t string_util file_util log log_backlog log_file_tail at_exit weak_callback)
  tessaly_add_test(NAME base_${t}_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/${t}_test.cc LIBS velt)
endforeach()
# One of the processes that log to one file at once in base_log_test.
add_executable(base_log_writer ${CMAKE_CURRENT_LIST_DIR}/log_writer_main.cc)
target_compile_options(base_log_writer PRIVATE ${TESSALY_WARNINGS})
target_link_libraries(base_log_writer PRIVATE velt)
target_link_options(base_log_writer PRIVATE -municode)
add_dependencies(base_log_test base_log_writer)
# The handle owners of the base library (windows and paint scopes need the display).
tessaly_add_test(NAME base_win_handles_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/win_handles_test.cc LIBS velt gdi32 GUI)
