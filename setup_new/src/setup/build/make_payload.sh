#!/usr/bin/env bash
# Packs a staged "release" folder into the installer's payload: one solid 7z archive, data files
# in an LZMA2 block, executables and libraries in a BCJ2 block (LZMA2 main stream, LZMA side
# streams). No file attributes are stored: Linux modes mean nothing on Windows, and a stored
# read-only bit would make the next update fail to replace the file.
#   make_payload.sh OUT.7z STAGE_DIR     (STAGE_DIR holds the folder release/)
set -euo pipefail
out=$(realpath -m "$1")
cd "$2"
[ -d release ] || { echo "make_payload: no release/ folder in $2" >&2; exit 1; }
rm -f "$out"
common=(-bd -bso0 -bsp0 -t7z -mtr- -ssc-)
7zz a "${common[@]}" -m0=LZMA2 -ms=on "$out" ./release '-xr!*.exe' '-xr!*.dll'
if find release -type f \( -iname '*.exe' -o -iname '*.dll' \) | grep -q .; then
  7zz a "${common[@]}" -m0=BCJ2 -m1=LZMA2 -m2=LZMA -m3=LZMA -mb0s0:1 -mb0s1:2 -mb0s2:3 -ms=on \
    "$out" '-ir!release/*.exe' '-ir!release/*.dll'
fi
