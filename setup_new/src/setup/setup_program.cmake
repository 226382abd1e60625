# The installer program tessalysetup.exe and the libraries it is made of (the uninstaller shares
# the skin archive, the frame threads and the message box).

# The skin read from the embedded ZIP archive, through the ui framework's resource hooks.
add_library(setup_skin STATIC ${CMAKE_CURRENT_LIST_DIR}/skin/skin_archive.cc)
target_include_directories(setup_skin PUBLIC ${CMAKE_SOURCE_DIR}/setup_new/src)
target_compile_options(setup_skin PRIVATE ${TESSALY_WARNINGS})
target_link_libraries(setup_skin PUBLIC ui_setup minizip)

# The install steps on the worker thread, behind a sink.
add_library(setup_steps STATIC ${CMAKE_CURRENT_LIST_DIR}/steps/install_steps.cc)
target_compile_options(setup_steps PRIVATE ${TESSALY_WARNINGS})
target_link_libraries(setup_steps PUBLIC setup_core)

# The windows: setup window, message box, licence window.
file(GLOB SETUP_FORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/forms/*.cc)
add_library(setup_forms STATIC ${SETUP_FORM_SOURCES}
  ${CMAKE_CURRENT_LIST_DIR}/app/setup_threads.cc ${CMAKE_CURRENT_LIST_DIR}/app/setup_log.cc
  ${CMAKE_CURRENT_LIST_DIR}/app/setup_start.cc ${CMAKE_CURRENT_LIST_DIR}/app/setup_process.cc)
target_compile_options(setup_forms PRIVATE ${TESSALY_WARNINGS})
target_link_libraries(setup_forms PUBLIC setup_steps setup_skin uikit_modal_wnd_setup ui_setup)

set(SETUP_MANIFEST ${CMAKE_CURRENT_LIST_DIR}/app/tessalysetup.manifest)
configure_file(${CMAKE_CURRENT_LIST_DIR}/app/tessalysetup.rc.in
               ${CMAKE_CURRENT_BINARY_DIR}/tessalysetup.rc @ONLY)
# The program's script includes the shared resource script, so that one resource compile numbers
# the images of both icon groups (two compiles of one icon give images with the same numbers).
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/tessalysetup.rc PROPERTIES
  OBJECT_DEPENDS "${SETUP_ICON};${SETUP_MANIFEST};${PAYLOAD_7Z};${SKIN_ZIP};${CMAKE_CURRENT_BINARY_DIR}/setup_resources.rc")
add_executable(tessalysetup WIN32 ${CMAKE_CURRENT_LIST_DIR}/app/setup_main.cc
  ${CMAKE_CURRENT_BINARY_DIR}/tessalysetup.rc)
add_dependencies(tessalysetup setup_archives)
target_compile_options(tessalysetup PRIVATE ${TESSALY_WARNINGS})
target_link_libraries(tessalysetup PRIVATE setup_forms)
target_link_options(tessalysetup PRIVATE -municode)
# Signed after every link with the certificate whose hash the client pins: an update runs only
# when it is this build's installer.
tessaly_sign_target(tessalysetup)
