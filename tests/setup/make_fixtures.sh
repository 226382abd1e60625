#!/usr/bin/env bash
# Small 7z archives for the payload tests, made with the installer's own packing recipe:
#   payload.7z  release/ with text, an empty file, nested folders and an .exe (BCJ2 block)
#   upper.7z    the top folder spelt "Release"
#   dotdot.7z   an entry "../outside/evil.txt" beside release/ok.txt
#   noname.7z   one entry and no names at all (what an archive packed from a pipe holds)
#   devices.7z  entries named as DOS devices (release/CON, release/nul.txt, aux.log, COM1)
#               beside release/ok.txt
#   bounds.7z   a name 33 segments deep and one of 303 characters, beside names just within
#               the bounds (32 segments; 259 characters)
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
printf 'no name' | 7zz a -bd -bso0 -t7z "$out/noname.7z" -si
mkdir -p "$out/devices/release"
for name in release/CON release/nul.txt aux.log COM1 release/ok.txt; do
  echo "$name" > "$out/devices/$name"
done
(cd "$out/devices" && 7zz a -bd -bso0 -t7z -mtr- "$out/devices.7z" ./release ./aux.log ./COM1)
bounds="$out/bounds/release"
deep=$(printf 'd/%.0s' $(seq 1 31))   # release + 31 folders + the file: 33 segments
within=$(printf 'd/%.0s' $(seq 1 30))  # 32 segments
mkdir -p "$bounds/$deep" "$bounds/a"
echo "too deep" > "$bounds/${deep}deep.txt"
echo "deep enough" > "$bounds/${within}within.txt"
# release/a/ (10) + 150 + / + 142 = 303 characters; release/a/ + 249 = 259
long1=$(printf 'x%.0s' $(seq 1 150)); long2=$(printf 'y%.0s' $(seq 1 142))
mkdir -p "$bounds/a/$long1"
echo "too long" > "$bounds/a/$long1/$long2"
echo "long enough" > "$bounds/a/$(printf 'z%.0s' $(seq 1 245)).txt"
(cd "$out/bounds" && 7zz a -bd -bso0 -t7z -mtr- "$out/bounds.7z" ./release)
