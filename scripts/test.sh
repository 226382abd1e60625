#!/usr/bin/env bash
# Sets the machine up if needed, builds, and runs every test: the GoogleTest programs under Wine
# through CTest (window tests on an Xvfb display of our own), then the whole-program pytest tests.
# Arguments are passed to CTest (e.g. -R base_); BUILD_DIR and BUILD_TARGETS as in build.sh.
# The last line is the summary "N passed, N failed".
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" || exit 1
. "$root/scripts/wine-env.sh"
# CI also builds the shipped 32-bit programs, so nothing lands that does not compile for them.
if [ -n "${CI:-}" ] || [ -n "${FULL:-}" ]; then
  TESSALY_ARCH=i686 "$root/scripts/build.sh" || { echo "0 passed, 1 failed"; exit 1; }
fi
"$root/scripts/build.sh" || { echo "0 passed, 1 failed"; exit 1; }
"$root/scripts/wine-prefix.sh" || exit 1

pids=()
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

# Our own display, whatever the caller has.
exec {dfd}<> <(:)
Xvfb -displayfd "$dfd" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
read -r -t 20 disp <&"$dfd" || { echo "test: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$disp"

# A persistent wineserver for the whole run (a cold one costs seconds per test program); the
# prefix's services start here with their output sent away, so no test inherits their pipes.
wineserver -f -p >/dev/null 2>&1 &
pids+=($!)
wine wineboot >/dev/null 2>&1 </dev/null

passed=0; failed=0
count() { # ctest output file
  local line; line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$1" | tail -1)
  [ -n "$line" ] || return 0
  local total fail
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  fail=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
  passed=$((passed + total - fail)); failed=$((failed + fail))
}
jobs=$(nproc)
log=$BUILD_DIR/ctest-unit.log
ctest --test-dir "$BUILD_DIR" --output-on-failure -LE gui -j "$jobs" "$@" 2>&1 | tee "$log"
count "$log"
log=$BUILD_DIR/ctest-gui.log
ctest --test-dir "$BUILD_DIR" --output-on-failure -L gui -j 1 "$@" 2>&1 | tee "$log"
count "$log"

# Whole programs, unless the caller picked CTest tests.
if [ -d "$root/tests/e2e" ] && [ $# -eq 0 ]; then
  log=$BUILD_DIR/pytest.log
  # Debian's python3 carries python3-pytest, whatever else is first on PATH.
  TESSALY_BUILD_DIR=$BUILD_DIR /usr/bin/python3 -m pytest -q -p no:cacheprovider "$root/tests/e2e" 2>&1 | tee "$log"
  p=$(grep -Eo '[0-9]+ passed' "$log" | tail -1 | grep -Eo '[0-9]+' || echo 0)
  f=$(grep -Eo '[0-9]+ (failed|error)' "$log" | awk '{s+=$1} END {print s+0}')
  passed=$((passed + p)); failed=$((failed + f))
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
