# ui window side: skin builder, window bookkeeping and shadow sizes, and real windows under Xvfb.
tessaly_add_test(NAME ui_skin_builder_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/skin_builder_test.cc LIBS ui)
# Real windows on the test display.
tessaly_add_test(NAME ui_window_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/window_test.cc LIBS ui GUI TIMEOUT 120)
