# Crash-dump list, log packing and feedback upload, upload-host lookup, network test, and the
# input checks they rely on.
if(TARGET tessaly_app_core)
  tessaly_add_test(NAME app_input_checks_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/input_checks_test.cc LIBS tessaly_app_core)
  tessaly_add_test(NAME app_dump_list_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/dump_list_test.cc LIBS tessaly_app_core)
  tessaly_add_test(NAME app_log_util_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/log_util_test.cc LIBS tessaly_app_core)
  tessaly_add_test(NAME app_pemo_service_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/pemo_service_test.cc LIBS tessaly_app_core)
  tessaly_add_test(NAME app_network_test_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/network_test_test.cc LIBS tessaly_app_core TIMEOUT 240)
  tessaly_add_test(NAME app_registry_util_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/registry_util_test.cc LIBS tessaly_app_core)
  tessaly_add_test(NAME app_feedback_upload_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/feedback_upload_test.cc LIBS tessaly_app_core)
endif()

# The same services over libweft.dll against a loopback server.
if(TARGET tessaly_app_core AND TARGET weft AND TARGET test_loopback_server)
  tessaly_add_test(NAME app_services_loopback_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/services_loopback_test.cc
    LIBS tessaly_app_core test_loopback_server TIMEOUT 180)
  tessaly_place_weft_beside(app_services_loopback_test)
endif()
