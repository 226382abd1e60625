# Cross-compiles 64-bit Windows builds of the same code with MinGW-w64 (posix threads): the test
# build, with the client's test hooks; its programs run natively under 64-bit Wine.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
# Every Windows program built here runs under Wine on this machine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
