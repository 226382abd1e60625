# ui scrolling, value, list, tab, combo, menu and rich-edit controls.
tessaly_add_test(NAME ui_scroll_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/scroll_test.cc LIBS ui)
tessaly_add_test(NAME ui_value_controls_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/value_controls_test.cc LIBS ui)
tessaly_add_test(NAME ui_rich_edit_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/rich_edit_test.cc LIBS ui GUI TIMEOUT 120)
target_compile_definitions(ui_rich_edit_test PRIVATE
  TESSALY_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
tessaly_add_test(NAME ui_list_controls_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/list_controls_test.cc LIBS ui GUI TIMEOUT 180)
tessaly_add_test(NAME ui_element_names_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/element_names_test.cc LIBS ui)
