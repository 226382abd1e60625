#!/usr/bin/env bash
# Configures (once) and builds the project into BUILD_DIR (default build/) with Ninja.
# BUILD_TARGETS limits what is built ("velt base_string_util_test"); the default is everything.
# TESSALY_ARCH=x86_64 (default) is the build the tests run; TESSALY_ARCH=i686 the one that ships,
# into "$BUILD_DIR-i686".
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/wine-env.sh"
arch=${TESSALY_ARCH:-x86_64}
dir=$BUILD_DIR
[ "$arch" = x86_64 ] || dir=$BUILD_DIR-$arch
# Line tables only (-g1): backtraces still name files and lines, and the build takes about 40% less
# compile time and far less linking than with full debug info (TESSALY_FULL_DEBUG=1 keeps -g, for
# a debugger's view of variables; it applies when a build folder is first configured).
debug=-g1
[ -z "${TESSALY_FULL_DEBUG:-}" ] || debug=-g
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$root" -B "$dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$arch.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 $debug -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $debug -DNDEBUG" >/dev/null
fi
# shellcheck disable=SC2086
cmake --build "$dir" -- ${BUILD_TARGETS:-}
