# ui scrolling, value, list, tab, combo, menu and rich-edit controls.
tessaly_add_test(NAME ui_scroll_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/scroll_test.cc LIBS ui)
tessaly_add_test(NAME ui_value_controls_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/value_controls_test.cc LIBS ui)
tessaly_add_test(NAME ui_rich_edit_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/rich_edit_test.cc LIBS ui GUI TIMEOUT 120)
