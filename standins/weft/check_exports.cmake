# cmake -DOBJDUMP=<objdump> -DDLL=<dll> -DNAMES=<file of names>
#       [-DOTHER_DLL=<dll of the other build> -DOTHER_OBJDUMP=<its objdump>] -P check_exports.cmake
# Fails unless each DLL's export table names exactly the names of the file
# (the other build's DLL is checked when it exists).
function(check_exports objdump dll)
  execute_process(COMMAND ${objdump} -p ${dll} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot read the export table of ${dll}")
  endif()
  # Rows of the name table look like "\t[   3] tovn_http_init".
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(.*)" table "${dump}")
  string(REGEX MATCHALL "\t\\[ *[0-9]+\\] [^\n]+" rows "${CMAKE_MATCH_1}")
  set(found)
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "^\t\\[ *[0-9]+\\] " "" name "${row}")
    list(APPEND found "${name}")
  endforeach()
  list(SORT found)
  file(STRINGS ${NAMES} expected)
  list(SORT expected)
  if(NOT found STREQUAL expected)
    message(FATAL_ERROR "export names of ${dll}:\n  ${found}\nexpected:\n  ${expected}")
  endif()
  list(LENGTH found count)
  message(STATUS "${dll}: ${count} exports as expected")
endfunction()

check_exports(${OBJDUMP} ${DLL})
if(OTHER_DLL AND EXISTS ${OTHER_DLL})
  check_exports(${OTHER_OBJDUMP} ${OTHER_DLL})
endif()
