# ui scrolling, value, list, tab, combo, menu and rich-edit controls.
tessaly_add_test(NAME ui_scroll_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/scroll_test.cc LIBS ui)
