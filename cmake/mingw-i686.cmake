# Cross-compiles the shipped 32-bit Windows programs with MinGW-w64 (posix threads).
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
# No emulator: our machines cannot run 32-bit processes, so this build is compiled and linked
# (it is what ships) while the tests run the 64-bit build of the same code.
