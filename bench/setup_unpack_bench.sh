#!/usr/bin/env bash
# Payload unpacking speed: the installer's unpacker (setup_unpack.exe under Wine) against
# `7zz x -mmt1` (native) on the same archive, in the same run. The archive is the real payload
# padded with generated data files and stripped executables to over 50 MB. Prints both rates
# (unpacked MB per second), their ratio (goal: at least 0.9) and the unpacker's peak working set.
# Runs alone or from scripts/bench.sh (BUILD_DIR and the Wine environment set).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/wine-env.sh"
exe=$BUILD_DIR/bench/setup_unpack.exe
stage=$BUILD_DIR/setup_new/src/setup/payload_stage
BUILD_TARGETS="setup_unpack setup_archives" "$root/scripts/build.sh" >/dev/null
"$root/scripts/wine-prefix.sh" >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/setup_unpack_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/stage"
cp -r "$stage/release" "$work/stage/release"
pad=$work/stage/release/themes/bench
mkdir -p "$pad"
# Reproducible data: text of random-looking words (compresses to about 3/4) and log lines.
stream() { openssl enc -aes-128-ctr -pass pass:"$1" -nosalt -pbkdf2 </dev/zero 2>/dev/null || true; }
for i in 1 2 3 4 5 6 7 8; do
  stream "pad$i" | head -c 6000000 | base64 -w 76 > "$pad/data_$i.txt"
done
for i in 1 2; do
  seq -f "%.0f INFO request $i handled in 12 ms" 1 400000 > "$pad/log_$i.txt"
done
# Machine code for the BCJ2 block: stripped test programs of this build.
n=0
for f in $(find "$BUILD_DIR/tests" -name '*_test.exe' | sort | head -12); do
  n=$((n + 1))
  x86_64-w64-mingw32-strip -o "$work/stage/release/pad_$n.exe" "$f" 2>/dev/null ||
    cp "$f" "$work/stage/release/pad_$n.exe"
done
"$root/setup_new/src/setup/build/make_payload.sh" "$work/payload.7z" "$work/stage"
packed=$(stat -c %s "$work/payload.7z")
unpacked=$(du -sb "$work/stage/release" | cut -f1)
[ "$packed" -ge 50000000 ] || echo "setup_unpack_bench: archive only $packed bytes" >&2

now() { date +%s.%N; }
t0=$(now)
7zz x -mmt1 -bd -bso0 -bsp0 -o"$work/out_7zz" "$work/payload.7z"
t1=$(now)
wine "$exe" >/dev/null 2>&1 || true  # Wine start-up is not what we time
t2=$(now)
line=$(wine "$exe" "$(winepath -w "$work/payload.7z")" "$(winepath -w "$work/out_ours")" | tr -d '\r')
t3=$(now)
diff -r -q "$work/out_7zz/release" "$work/out_ours" >/dev/null ||
  { echo "setup_unpack_bench: the two unpackers disagree" >&2; exit 1; }

seconds=$(sed -E 's/.*seconds=([0-9.]+).*/\1/' <<<"$line")
peak=$(sed -E 's/.*peak_working_set_mb=([0-9.]+).*/\1/' <<<"$line")
awk -v packed="$packed" -v unpacked="$unpacked" -v t0="$t0" -v t1="$t1" -v t2="$t2" \
    -v t3="$t3" -v ours="$seconds" -v peak="$peak" 'BEGIN {
  mb = unpacked / 1e6; s7 = t1 - t0; wall = t3 - t2
  printf "setup_unpack: archive %.1f MB, unpacked %.1f MB\n", packed / 1e6, mb
  printf "  7zz x -mmt1 (native)      %6.2f s  %6.1f MB/s\n", s7, mb / s7
  printf "  setup unpacker (Wine)     %6.2f s  %6.1f MB/s  (%.2f s with process start)\n", ours, mb / ours, wall
  printf "  rate ratio unpacker/7zz   %6.2f   (goal >= 0.90)\n", s7 / ours
  printf "  unpacker peak working set %6.1f MB\n", peak
}'
