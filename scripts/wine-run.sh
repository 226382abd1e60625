#!/usr/bin/env bash
# Runs a Windows program of ours under Wine (CTest's cross-compiling emulator).
# Without a WINEPREFIX set, the prefix of the build folder that holds the program is used.
if [ -z "${WINEPREFIX:-}" ]; then
  dir=$(cd "$(dirname "$1")" && pwd)
  while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
  [ -f "$dir/CMakeCache.txt" ] && export BUILD_DIR=$dir
  . "$(dirname "$0")/wine-env.sh"
fi
# A window test CTest gave a slot (scripts/session.sh's start_slots): that slot's screen and prefix.
if [ -n "${CTEST_RESOURCE_GROUP_0_GUI:-}" ] && [ -n "${TESSALY_SLOT_DIR:-}" ]; then
  slot=${CTEST_RESOURCE_GROUP_0_GUI#id:}
  while IFS='=' read -r name value; do export "$name=$value"; done <"$TESSALY_SLOT_DIR/${slot%%,*}.env"
fi
exec wine "$@"
