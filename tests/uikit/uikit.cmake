# The screenshot tool: filters and selection geometry on memory.
tessaly_add_test(NAME uikit_filters_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mosaic_filter_test.cc ${CMAKE_CURRENT_LIST_DIR}/gaussian_blur_test.cc
  LIBS uikit_filters)
tessaly_add_test(NAME uikit_capture_selection_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/capture_selection_test.cc LIBS uikit_filters)
# Threaded file dialogs: the client's build over engine tasks, the setup programs' over the
# thread registry; real common dialogs on the test display.
tessaly_add_test(NAME uikit_file_dialog_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_dialog_ex_test.cc LIBS uikit_modal_wnd GUI TIMEOUT 120)
tessaly_add_test(NAME uikit_file_dialog_setup_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_dialog_setup_test.cc LIBS uikit_modal_wnd_setup comctl32 GUI
  TIMEOUT 120)
# The screenshot canvas on memory DCs.
tessaly_add_test(NAME uikit_capture_edit_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/capture_edit_test.cc LIBS uikit)
# The capture window with the shipped skin on the test display.
tessaly_add_test(NAME uikit_capture_window_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/capture_window_test.cc LIBS uikit tessaly_app_core GUI
  TIMEOUT 180)
target_compile_definitions(uikit_capture_window_test PRIVATE UIKIT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
tessaly_add_test(NAME uikit_capture_tools_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/capture_tools_test.cc LIBS uikit GUI TIMEOUT 180)
target_compile_definitions(uikit_capture_tools_test PRIVATE UIKIT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
tessaly_add_test(NAME uikit_save_bitmap_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/save_bitmap_test.cc LIBS uikit)
