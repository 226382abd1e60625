# Mutation fuzzers, one program per parser of outside data (tests/fuzz/). CTest runs each for a
# few seconds (label "fuzz"); scripts/fuzz.sh runs them for long and keeps what they find.
set(FUZZ_DIR ${CMAKE_CURRENT_SOURCE_DIR})
add_library(fuzz_driver STATIC ${FUZZ_DIR}/fuzz_driver.cc ${FUZZ_DIR}/fuzz_corpus.cc
            ${FUZZ_DIR}/fuzz_mutator.cc)
target_include_directories(fuzz_driver PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_compile_options(fuzz_driver PRIVATE ${TESSALY_WARNINGS})
target_link_libraries(fuzz_driver PUBLIC velt)

set(FUZZ_SEEDS ${FUZZ_DIR}/seeds)
# name, library, seed options
set(FUZZ_TARGETS
  "markup|ui|--seed-ext=.xml --seeds=${CMAKE_SOURCE_DIR}/themes"
  "language|ui|--seeds=${CMAKE_SOURCE_DIR}/lang"
  "image_attribute|ui|--seed-lines=${FUZZ_SEEDS}/image_attributes.txt"
  "json|tessaly_app_core|--seeds=${FUZZ_SEEDS}/json"
  "command_line|velt|--seed-lines=${FUZZ_SEEDS}/command_lines.txt")
foreach(entry ${FUZZ_TARGETS})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 library)
  list(GET parts 2 seeds)
  separate_arguments(seeds)
  if(NOT TARGET ${library})
    continue()
  endif()
  add_executable(fuzz_${name} ${FUZZ_DIR}/${name}_fuzz.cc)
  target_compile_options(fuzz_${name} PRIVATE ${TESSALY_WARNINGS})
  target_link_libraries(fuzz_${name} PRIVATE fuzz_driver ${library})
  target_link_options(fuzz_${name} PRIVATE -municode)
  add_test(NAME fuzz_${name} COMMAND fuzz_${name} --seconds=3 ${seeds}
           --out=${CMAKE_CURRENT_BINARY_DIR}/fuzz-findings/${name}
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 60 LABELS fuzz)
endforeach()
