# The client's shell windows: windows manager, hand-over, message box, notices, tray, hot keys.
# The browser client is played by window/fake_main_browser.cc; GUI programs photograph what a
# person sees into <build>/screenshots.
if(TARGET tessaly_app_window)
  set(shell_dir ${CMAKE_CURRENT_SOURCE_DIR}/window)
  tessaly_add_test(NAME app_call_link_test
    SOURCES ${shell_dir}/call_link_test.cc LIBS tessaly_app_window)
  foreach(t windows_manager msg_form notice tray hot_key)
    if(NOT EXISTS ${shell_dir}/${t}_test.cc)
      continue()
    endif()
    tessaly_add_test(NAME app_${t}_test
      SOURCES ${shell_dir}/${t}_test.cc ${shell_dir}/fake_main_browser.cc
      LIBS tessaly_app_window gdiplus GUI TIMEOUT 120)
    target_compile_definitions(app_${t}_test PRIVATE
      TESSALY_THEME_DIR="${CMAKE_SOURCE_DIR}/themes/default/"
      TESSALY_LANGUAGE_FILE="${CMAKE_SOURCE_DIR}/lang/zh_CN/gdstrings.ini"
      TESSALY_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
  endforeach()
endif()
