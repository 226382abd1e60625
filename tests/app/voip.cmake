# VoIP calls: the page events, and the manager over the SDK stand-in driven by its test control.
# The client library's shell windows reach the browser client through main_browser.cc, which the
# program itself compiles in; test programs linking the client do the same.
if(TARGET tessaly_app_voip)
  tessaly_add_test(NAME app_voip_events_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/voip_events_test.cc
            ${CMAKE_SOURCE_DIR}/src/app/window/main_browser.cc LIBS tessaly_app_voip)
  tessaly_place_telsdk_beside(app_voip_events_test)
  tessaly_add_test(NAME app_voip_manager_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/voip_manager_test.cc
            ${CMAKE_SOURCE_DIR}/src/app/window/main_browser.cc LIBS tessaly_app_voip ws2_32
    TIMEOUT 120)
  tessaly_place_telsdk_beside(app_voip_manager_test)
endif()
