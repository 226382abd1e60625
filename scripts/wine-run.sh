#!/usr/bin/env bash
# Runs a Windows program of ours under Wine (CTest's cross-compiling emulator).
# Without a WINEPREFIX set, the prefix of the build folder that holds the program is used.
if [ -z "${WINEPREFIX:-}" ]; then
  dir=$(cd "$(dirname "$1")" && pwd)
  while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
  [ -f "$dir/CMakeCache.txt" ] && export BUILD_DIR=$dir
  . "$(dirname "$0")/wine-env.sh"
fi
exec wine "$@"
