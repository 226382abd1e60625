# Save-as and picture copy through the engine's URL requests against the loopback server.
if(TARGET tessaly_app_cef)
  tessaly_add_test(NAME app_save_as_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/save_as_helper_test.cc
    LIBS tessaly_app_cef test_loopback_server GUI TIMEOUT 120)
endif()
