# Payload stream, archive-path mapping and extraction over small archives made by 7zz.
tessaly_add_test(NAME setup_payload_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/payload_test.cc LIBS setup_core)
add_dependencies(setup_payload_test setup_test_fixtures)

# The installer's own resources: payload, skin archive and icon.
tessaly_add_test(NAME setup_resources_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/resources_test.cc LIBS setup_resources uninstall_core minizip)
