# The screenshot tool: filters and selection geometry on memory.
tessaly_add_test(NAME uikit_filters_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mosaic_filter_test.cc ${CMAKE_CURRENT_LIST_DIR}/gaussian_blur_test.cc
  LIBS uikit_filters)
tessaly_add_test(NAME uikit_capture_selection_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/capture_selection_test.cc LIBS uikit_filters)
