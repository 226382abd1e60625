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
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$root" -B "$dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$arch.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
# shellcheck disable=SC2086
cmake --build "$dir" -- ${BUILD_TARGETS:-}
