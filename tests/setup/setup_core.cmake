# Setup core: paths and macros, registry items and lists, deletion, shortcuts.
tessaly_add_test(NAME setup_install_paths_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/install_paths_test.cc LIBS setup_core)
tessaly_add_test(NAME setup_registry_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/registry_test.cc LIBS setup_core)
tessaly_add_test(NAME setup_delete_path_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/delete_path_test.cc LIBS setup_core)
tessaly_add_test(NAME setup_shell_link_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/shell_link_test.cc LIBS setup_core)
tessaly_add_test(NAME setup_uninstall_list_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/uninstall_list_test.cc LIBS uninstall_core)
# Host symbolic links for the delete test: Wine cannot make junctions, but shows these as
# reparse points.
set(links ${CMAKE_CURRENT_BINARY_DIR}/links)
add_test(NAME setup_delete_path_links COMMAND sh -c
  "rm -rf '${links}' && mkdir -p '${links}/X/sub' '${links}/target' '${links}/target2' && echo a > '${links}/X/a.txt' && echo b > '${links}/X/sub/b.txt' && echo keep > '${links}/target/keep.txt' && echo keep > '${links}/target2/keep.txt' && ln -s '${links}/target' '${links}/X/link' && ln -s '${links}/target2' '${links}/L'")
set_tests_properties(setup_delete_path_links PROPERTIES FIXTURES_SETUP setup_links)
set_tests_properties(setup_delete_path_test PROPERTIES FIXTURES_REQUIRED setup_links)
# These write the product's own keys and the shared desktop and start-menu shortcuts; one at a time.
set_tests_properties(setup_install_paths_test setup_registry_test setup_uninstall_list_test
                     setup_shell_link_test PROPERTIES RESOURCE_LOCK tessaly_registry)
