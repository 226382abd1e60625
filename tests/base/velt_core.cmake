# Base library core: strings, paths and files, logger, at-exit manager, locks, singletons, weak callbacks.
foreach(t string_util file_util log at_exit weak_callback)
  tessaly_add_test(NAME base_${t}_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/${t}_test.cc LIBS velt)
endforeach()
# The handle owners of the base library (windows and paint scopes need the display).
tessaly_add_test(NAME base_win_handles_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/win_handles_test.cc LIBS velt gdi32 GUI)
