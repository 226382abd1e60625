# Unit tests are GoogleTest programs run by CTest under Wine (see scripts/wine-run.sh).
enable_testing()

# tessaly_add_test(NAME n SOURCES ... [LIBS ...] [GUI] [TIMEOUT s] [LABELS ...])
# One test program is one CTest test; GUI tests need the Xvfb display that scripts/test.sh starts.
function(tessaly_add_test)
  cmake_parse_arguments(T "GUI" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_compile_options(${T_NAME} PRIVATE ${TESSALY_WARNINGS})
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} gtest_main_w)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_color=no
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(labels ${T_LABELS})
  if(T_GUI)
    list(APPEND labels gui)
    # A slot of scripts/test.sh's (a screen and a Wine desktop of its own), when it hands them out.
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_GROUPS "gui:1")
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${labels}")
endfunction()
