# Cross-compiles 64-bit Windows builds of the same code with MinGW-w64 (posix threads): these
# are what the tests run, since our machines run no 32-bit processes (so no 32-bit Wine).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
# Every Windows program built here runs under Wine on this machine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
