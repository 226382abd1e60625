# The client's windows that talk to the servers: domain, update, about, settings. They run
# against a loopback server named by the "server_conf.json" that each test program writes beside
# itself, so every program has a folder of its own.
if(TARGET tessaly_app_window AND TARGET weft AND TARGET test_loopback_server)
  set(shell_dir ${CMAKE_CURRENT_SOURCE_DIR}/window)
  foreach(t domain_wnd update_check app_setting_form)
    if(NOT EXISTS ${shell_dir}/${t}_test.cc)
      continue()
    endif()
    tessaly_add_test(NAME app_${t}_test
      SOURCES ${shell_dir}/${t}_test.cc ${shell_dir}/fake_main_browser.cc
      LIBS tessaly_app_window test_loopback_server gdiplus GUI TIMEOUT 180)
    set_target_properties(app_${t}_test PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${t})
    tessaly_place_weft_beside(app_${t}_test)
    # Pictures the windows take from the program's own skin folder, as a deployment has it.
    add_custom_command(TARGET app_${t}_test POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:app_${t}_test>/themes/default/about
      COMMAND ${CMAKE_COMMAND} -E copy_if_different
              ${CMAKE_SOURCE_DIR}/themes/default/about/loading.gif
              $<TARGET_FILE_DIR:app_${t}_test>/themes/default/about/loading.gif)
    target_compile_definitions(app_${t}_test PRIVATE
      TESSALY_THEME_DIR="${CMAKE_SOURCE_DIR}/themes/default/"
      TESSALY_LANGUAGE_FILE="${CMAKE_SOURCE_DIR}/lang/zh_CN/gdstrings.ini"
      TESSALY_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
  endforeach()
  # The update window starts the signed probe installer made with the whole-program tests.
  if(TARGET app_update_check_test)
    add_dependencies(app_update_check_test e2e_probes)
    target_compile_definitions(app_update_check_test PRIVATE
      TESSALY_PROBE_DIR="${CMAKE_BINARY_DIR}/tests/e2e/probes/")
  endif()
endif()
