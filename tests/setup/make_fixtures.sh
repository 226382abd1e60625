#!/usr/bin/env bash
# Small 7z archives for the payload tests, made with the installer's own packing recipe:
#   payload.7z  release/ with text, an empty file, nested folders and an .exe (BCJ2 block)
#   upper.7z    the top folder spelt "Release"
#   dotdot.7z   an entry "../outside/evil.txt" beside release/ok.txt
#   make_fixtures.sh OUT_DIR MAKE_PAYLOAD
set -euo pipefail
out=$(realpath -m "$1")
make_payload=$(realpath "$2")
rm -rf "$out"
mkdir -p "$out/stage/release/nested/one/two" "$out/upper/Release" "$out/dots/work/release" \
         "$out/dots/outside"
cd "$out/stage/release"
for i in $(seq 1 4000); do echo "line $i of the release notes"; done > notes.txt
: > empty.txt
echo "deep file" > nested/one/two/deep.txt
# Machine code for the BCJ2 filter: a slice of a real executable.
head -c 200000 "$(command -v 7zz)" > tool.exe
"$make_payload" "$out/payload.7z" "$out/stage"
echo "upper case top folder" > "$out/upper/Release/upper.txt"
(cd "$out/upper" && 7zz a -bd -bso0 -t7z -mtr- "$out/upper.7z" ./Release)
echo "inside" > "$out/dots/work/release/ok.txt"
echo "outside" > "$out/dots/outside/evil.txt"
cd "$out/dots/work"
7zz a -bd -bso0 -t7z -mtr- "$out/dotdot.7z" ./release
# -spf keeps the path as given, ".." included: what a crafted update package could carry.
7zz a -bd -bso0 -t7z -mtr- -spf "$out/dotdot.7z" ../outside/evil.txt
