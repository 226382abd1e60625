# Client process foundations: server configuration, user-data folders and logs, settings store,
# clipboard and file-tail helpers.
if(TARGET tessaly_app_core)
  tessaly_add_test(NAME app_server_conf_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/server_conf_test.cc LIBS tessaly_app_core)
  tessaly_add_test(NAME app_user_data_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/app_util_test.cc LIBS tessaly_app_core)
  tessaly_add_test(NAME app_file_tail_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/file_tail_test.cc LIBS tessaly_app_core)
  tessaly_add_test(NAME app_setting_service_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/setting_service_test.cc LIBS tessaly_app_core)
  tessaly_add_test(NAME app_clipboard_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/clipboard_util_test.cc LIBS tessaly_app_core GUI)
endif()

# Process applications and the renderer's half of the query bridge on the engine stand-in.
if(TARGET tessaly_app_cef)
  tessaly_add_test(NAME app_client_app_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/client_app_test.cc LIBS tessaly_app_cef)
endif()
