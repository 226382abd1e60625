# The installer's resources: the payload "ZIP" 132 (a 7z archive of the client's files under
# "release/": the folders themes/, lang/ and res/ and the shipped programs and libraries, signed),
# the skin archive "ZIP" 133 (a ZIP of res/) and the icon, in the object library
# setup_resources that the setup programs link.
#
# A shipped program joins the payload with
#   set_property(GLOBAL APPEND PROPERTY TESSALY_PAYLOAD_TARGETS <target>)
# in its own folder (configured before this one). Only names the uninstaller's lists delete may
# ship, and programs link statically, so that uninstalling leaves the folder empty.
set(PAYLOAD_STAGE ${CMAKE_CURRENT_BINARY_DIR}/payload_stage)
set(PAYLOAD_7Z ${CMAKE_CURRENT_BINARY_DIR}/payload.7z)
set(SKIN_ZIP ${CMAKE_CURRENT_BINARY_DIR}/skin.zip)
set(SETUP_ICON ${CMAKE_CURRENT_LIST_DIR}/setup.ico)
set(MAKE_PAYLOAD ${CMAKE_CURRENT_LIST_DIR}/make_payload.sh)

set(PAYLOAD_FOLDERS themes lang res)
set(PAYLOAD_DATA)
set(copy_folders)
foreach(folder IN LISTS PAYLOAD_FOLDERS)
  file(GLOB_RECURSE folder_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*)
  list(APPEND PAYLOAD_DATA ${folder_files})
  list(APPEND copy_folders COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/${folder}
       ${PAYLOAD_STAGE}/release/${folder})
endforeach()
get_property(payload_targets GLOBAL PROPERTY TESSALY_PAYLOAD_TARGETS)
# Each program and library is signed in the stage (cmake/code_signing.cmake), so the payload
# installs signed files and the build's own outputs stay as linked.
set(copy_programs)
foreach(t IN LISTS payload_targets)
  list(APPEND copy_programs COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${t}> ${PAYLOAD_STAGE}/release/)
  list(APPEND copy_programs COMMAND ${TESSALY_SIGN_COMMAND}
       ${PAYLOAD_STAGE}/release/$<TARGET_FILE_NAME:${t}>)
endforeach()

add_custom_command(OUTPUT ${PAYLOAD_7Z}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PAYLOAD_STAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PAYLOAD_STAGE}/release
  ${copy_folders}
  ${copy_programs}
  COMMAND ${MAKE_PAYLOAD} ${PAYLOAD_7Z} ${PAYLOAD_STAGE}
  DEPENDS ${PAYLOAD_DATA} ${payload_targets} ${MAKE_PAYLOAD} ${TESSALY_SIGN_CERT_FILE}
  COMMENT "Packing the installer payload"
  VERBATIM)

file(GLOB_RECURSE SKIN_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../res/*)
add_custom_command(OUTPUT ${SKIN_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${SKIN_ZIP}
  COMMAND zip -q -r -X ${SKIN_ZIP} res
  WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/..
  DEPENDS ${SKIN_FILES}
  COMMENT "Packing the setup skin archive"
  VERBATIM)
add_custom_target(setup_archives DEPENDS ${PAYLOAD_7Z} ${SKIN_ZIP})

configure_file(${CMAKE_CURRENT_LIST_DIR}/setup_resources.rc.in
               ${CMAKE_CURRENT_BINARY_DIR}/setup_resources.rc @ONLY)
add_library(setup_resources OBJECT ${CMAKE_CURRENT_BINARY_DIR}/setup_resources.rc)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/setup_resources.rc PROPERTIES
  OBJECT_DEPENDS "${PAYLOAD_7Z};${SKIN_ZIP};${SETUP_ICON}")
add_dependencies(setup_resources setup_archives)
