# ui control tree: controls and their attributes, events, painting, boxes and layouts, labels,
# buttons, check boxes and options.
tessaly_add_test(NAME ui_control_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/control_test.cc LIBS ui)
tessaly_add_test(NAME ui_control_event_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/control_event_test.cc LIBS ui)
tessaly_add_test(NAME ui_layout_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/layout_test.cc LIBS ui)
tessaly_add_test(NAME ui_label_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/label_test.cc LIBS ui)
tessaly_add_test(NAME ui_control_paint_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/control_paint_test.cc LIBS ui)
# The same controls built from a skin in a real window on the test display.
tessaly_add_test(NAME ui_controls_window_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/controls_window_test.cc LIBS ui GUI TIMEOUT 120)
target_compile_definitions(ui_controls_window_test PRIVATE
  TESSALY_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
tessaly_add_test(NAME ui_control_image_load_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/control_image_load_test.cc LIBS ui)
