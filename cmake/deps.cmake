# Third-party libraries, built from the sources that scripts/fetch-deps.sh pins and unpacks.
foreach(d jsoncpp zlib 7zip sqlite3mc)
  if(NOT EXISTS ${DEPS_DIR}/${d}/.stamp)
    message(FATAL_ERROR "deps/${d} is missing: run scripts/fetch-deps.sh (scripts/test.sh does)")
  endif()
endforeach()

# jsoncpp (Debian source package libjsoncpp)
file(GLOB JSONCPP_SOURCES ${DEPS_DIR}/jsoncpp/src/lib_json/*.cpp)
add_library(jsoncpp STATIC ${JSONCPP_SOURCES})
target_include_directories(jsoncpp PUBLIC ${DEPS_DIR}/jsoncpp/include)

# SQLite3 Multiple Ciphers amalgamation: its intrinsics headers need SSE2 with this compiler.
add_library(sqlite3mc STATIC ${DEPS_DIR}/sqlite3mc/sqlite3.c)
target_include_directories(sqlite3mc PUBLIC ${DEPS_DIR}/sqlite3mc)
target_compile_options(sqlite3mc PRIVATE -msse2 -w)
target_compile_definitions(sqlite3mc PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION=1)

# zlib from Debian's MinGW package; minizip from the zlib source package.
add_library(zlib STATIC IMPORTED)
set_target_properties(zlib PROPERTIES IMPORTED_LOCATION ${CMAKE_FIND_ROOT_PATH}/lib/libz.a)
set(MINIZIP_DIR ${DEPS_DIR}/zlib/contrib/minizip)
add_library(minizip STATIC ${MINIZIP_DIR}/ioapi.c ${MINIZIP_DIR}/unzip.c ${MINIZIP_DIR}/zip.c
                           ${MINIZIP_DIR}/iowin32.c)
target_include_directories(minizip PUBLIC ${MINIZIP_DIR})
target_compile_options(minizip PRIVATE -w)
target_link_libraries(minizip PUBLIC zlib)

# LZMA SDK 7z decoder (C folder of Debian's 7zip source package).
set(LZMA_DIR ${DEPS_DIR}/7zip/C)
add_library(lzma7z STATIC
  ${LZMA_DIR}/7zAlloc.c ${LZMA_DIR}/7zArcIn.c ${LZMA_DIR}/7zBuf.c ${LZMA_DIR}/7zBuf2.c
  ${LZMA_DIR}/7zCrc.c ${LZMA_DIR}/7zCrcOpt.c ${LZMA_DIR}/7zDec.c ${LZMA_DIR}/7zFile.c
  ${LZMA_DIR}/7zStream.c ${LZMA_DIR}/Alloc.c ${LZMA_DIR}/Bcj2.c ${LZMA_DIR}/Bra.c
  ${LZMA_DIR}/Bra86.c ${LZMA_DIR}/BraIA64.c ${LZMA_DIR}/CpuArch.c ${LZMA_DIR}/Delta.c
  ${LZMA_DIR}/Lzma2Dec.c ${LZMA_DIR}/LzmaDec.c)
target_include_directories(lzma7z PUBLIC ${LZMA_DIR})
target_compile_options(lzma7z PRIVATE -w)

# GoogleTest from Debian's googletest package (sources), built with our toolchain.
set(GTEST_SRC /usr/src/googletest)
add_library(gtest STATIC ${GTEST_SRC}/googletest/src/gtest-all.cc)
target_include_directories(gtest SYSTEM PUBLIC ${GTEST_SRC}/googletest/include
                           PRIVATE ${GTEST_SRC}/googletest)
add_library(gmock STATIC ${GTEST_SRC}/googlemock/src/gmock-all.cc)
target_include_directories(gmock SYSTEM PUBLIC ${GTEST_SRC}/googlemock/include
                           PRIVATE ${GTEST_SRC}/googlemock)
target_link_libraries(gmock PUBLIC gtest)
add_library(gtest_main_w STATIC ${GTEST_SRC}/googletest/src/gtest_main.cc)
target_link_libraries(gtest_main_w PUBLIC gmock gtest)
