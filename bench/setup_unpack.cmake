# The installer's payload unpacking, timed against 7zz by setup_unpack_bench.sh (not a test).
add_executable(setup_unpack ${CMAKE_CURRENT_LIST_DIR}/setup_unpack.cc)
target_link_libraries(setup_unpack PRIVATE setup_core psapi)
target_link_options(setup_unpack PRIVATE -municode)
target_compile_options(setup_unpack PRIVATE ${TESSALY_WARNINGS})
