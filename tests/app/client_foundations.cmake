# Client process foundations: server configuration, user-data folders and logs, settings store,
# clipboard helpers.
if(TARGET tessaly_app_core)
  tessaly_add_test(NAME app_json_reader_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/json_reader_test.cc LIBS tessaly_app_core)
  tessaly_add_test(NAME app_server_conf_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/server_conf_test.cc LIBS tessaly_app_core)
  tessaly_add_test(NAME app_program_path_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/program_path_test.cc LIBS tessaly_app_core)
  tessaly_add_test(NAME app_user_data_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/app_util_test.cc LIBS tessaly_app_core)
  tessaly_add_test(NAME app_local_update_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/local_update_test.cc LIBS tessaly_app_core)
  tessaly_add_test(NAME app_setting_service_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/setting_service_test.cc LIBS tessaly_app_core)
  # A second process that holds the settings database locked.
  add_executable(app_db_lock_holder ${CMAKE_CURRENT_SOURCE_DIR}/db_lock_holder_main.cc)
  target_compile_options(app_db_lock_holder PRIVATE ${TESSALY_WARNINGS})
  target_link_libraries(app_db_lock_holder PRIVATE sqlite3mc)
  target_link_options(app_db_lock_holder PRIVATE -municode)
  add_dependencies(app_setting_service_test app_db_lock_holder)
  tessaly_add_test(NAME app_clipboard_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/clipboard_util_test.cc LIBS tessaly_app_core GUI)
endif()

# Process applications and the renderer's half of the query bridge on the engine stand-in.
if(TARGET tessaly_app_cef)
  tessaly_add_test(NAME app_client_app_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/client_app_test.cc LIBS tessaly_app_cef)
endif()

# A page in a real renderer sub-process calls window.cefQuery; the sub-process program makes the
# same application object as the client's entry function.
if(TARGET tessaly_app_cef)
  add_executable(app_renderer_subprocess ${CMAKE_CURRENT_SOURCE_DIR}/renderer_subprocess_main.cc)
  target_compile_options(app_renderer_subprocess PRIVATE ${TESSALY_WARNINGS})
  target_link_libraries(app_renderer_subprocess PRIVATE tessaly_app_cef)
  target_link_options(app_renderer_subprocess PRIVATE -municode)
  tessaly_add_test(NAME app_renderer_bridge_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/renderer_bridge_test.cc LIBS tessaly_app_cef ws2_32 GUI
    TIMEOUT 120)
  add_dependencies(app_renderer_bridge_test app_renderer_subprocess)
endif()

# The HTTP library binding and the request wrapper over a fake library.
if(TARGET tessaly_app_core)
  tessaly_add_test(NAME app_http_request_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/http_request_test.cc LIBS tessaly_app_core)
endif()

# The binding with real libraries from disk: libweft.dll beside the program, and one that lacks
# functions.
if(TARGET tessaly_app_core AND TARGET weft)
  add_library(weft_partial SHARED ${CMAKE_CURRENT_SOURCE_DIR}/weft_partial_dll.cc)
  target_compile_definitions(weft_partial PRIVATE WEFT_BUILDING_DLL)
  target_link_libraries(weft_partial PRIVATE weft_api)
  set_target_properties(weft_partial PROPERTIES PREFIX "lib"
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  tessaly_add_test(NAME app_http_library_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/http_library_test.cc
    LIBS tessaly_app_core test_loopback_server TIMEOUT 120)
  add_dependencies(app_http_library_test weft_partial)
  tessaly_place_weft_beside(app_http_library_test)
endif()
