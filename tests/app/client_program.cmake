# The client program's helpers: script-literal escape, address redaction, window titles, the URL
# parameter reader and the before-close subscriptions.
if(TARGET tessaly_client)
  tessaly_add_test(NAME app_client_helpers_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/client_helpers_test.cc
            ${CMAKE_SOURCE_DIR}/src/app/window/main_browser.cc LIBS tessaly_client)
endif()
