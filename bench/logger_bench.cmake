# Logger throughput against a bare open-append-close per line (not a test).
add_executable(logger_bench ${CMAKE_CURRENT_LIST_DIR}/logger_bench.cc)
target_link_libraries(logger_bench PRIVATE velt)
target_compile_options(logger_bench PRIVATE ${TESSALY_WARNINGS})
