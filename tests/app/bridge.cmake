# The page bridge: sender check, request reading, the two handlers and the screenshot flow, each
# against doubles of the client's services.
if(TARGET tessaly_bridge)
  tessaly_add_test(NAME app_trusted_sender_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bridge/trusted_sender_test.cc LIBS tessaly_app_core)
  tessaly_add_test(NAME app_bridge_handlers_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bridge/bridge_handlers_test.cc LIBS tessaly_bridge)
  tessaly_add_test(NAME app_screenshot_flow_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bridge/screenshot_flow_test.cc LIBS tessaly_bridge GUI)
endif()
