# The client's start against a bare Win32 program, timed by client_start_bench.sh: the bare
# program and the timer that starts either and waits for its window (neither is a test).
add_executable(bare_window WIN32 ${CMAKE_CURRENT_LIST_DIR}/bare_window.cc)
target_compile_options(bare_window PRIVATE ${TESSALY_WARNINGS})
target_link_options(bare_window PRIVATE -municode)
add_executable(start_timer ${CMAKE_CURRENT_LIST_DIR}/start_timer.cc)
target_compile_options(start_timer PRIVATE ${TESSALY_WARNINGS})
target_link_libraries(start_timer PRIVATE psapi)
target_link_options(start_timer PRIVATE -municode)
