#!/usr/bin/env bash
# Sets the machine up if needed, builds, and runs every test: the GoogleTest programs under Wine
# through CTest (window tests on an Xvfb display of our own), then the pytest tests of whole
# programs and of these scripts. Arguments are passed to CTest (e.g. -R base_) and then skip the
# pytest tests; BUILD_DIR and BUILD_TARGETS as in build.sh. Then the shipped 32-bit build's
# tests (scripts/test-i686.sh), built beside the 64-bit build when there are cores for it: in a
# full run and in CI, with arguments only when I686=1 (they go to its CTest too); I686=0 skips it.
# The last line is always the summary "N passed, N failed", also when a step before the tests
# fails: then it is "0 passed, 1 failed" with the failing step named above it.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
SCRIPT="test"
. "$root/scripts/step.sh"
. "$root/scripts/test-count.sh"

# A failed step ends the run before any test, with the summary line still last.
step_failed() {
  echo "test: the $1 step failed (see above); no tests were run"
  echo "0 passed, 1 failed"
  exit 1
}

need setup "$root/scripts/setup.sh"
. "$root/scripts/wine-env.sh"
. "$root/scripts/session.sh"
trap stop_session EXIT

build_i686_pid=
i686_log=$BUILD_DIR/build-i686.log
# The shipped 32-bit build's run: in a full run and in CI; with CTest arguments when I686=1.
if [ -n "${I686:-}" ]; then i686=$I686
elif [ $# -eq 0 ] || [ -n "${CI:-}" ] || [ -n "${FULL:-}" ]; then i686=1
else i686=0; fi
if [ "$i686" = 1 ]; then
  # The shipped 32-bit programs, whose tests run after the 64-bit ones.
  if [ "$(nproc)" -ge 4 ]; then
    # Side by side with the 64-bit build: each has a long single-file compile (sqlite3.c) that
    # would otherwise hold up the other.
    mkdir -p "$BUILD_DIR"
    echo "test: building the 32-bit programs alongside (output in $i686_log)"
    (step build-i686 env TESSALY_ARCH=i686 "$root/scripts/build.sh") >"$i686_log" 2>&1 &
    build_i686_pid=$!
  else
    need build-i686 env TESSALY_ARCH=i686 "$root/scripts/build.sh"
  fi
fi
step build "$root/scripts/build.sh"
build_rc=$?
if [ -n "$build_i686_pid" ] && ! wait "$build_i686_pid"; then
  echo "test: the end of the 32-bit build's output ($i686_log):"
  tail -n 60 "$i686_log" | sed 's/^/    /'
  step_failed build-i686
fi
[ $build_rc -eq 0 ] || step_failed build
need wine-prefix "$root/scripts/wine-prefix.sh"

# Our own display, whatever the caller has.
start_xvfb || step_failed Xvfb
start_wineserver || step_failed wineboot

passed=0; failed=0
jobs=$(nproc)
log=$BUILD_DIR/ctest-unit.log
ctest --test-dir "$BUILD_DIR" --output-on-failure -LE gui -j "$jobs" "$@" 2>&1 | tee "$log"
count "$log"
log=$BUILD_DIR/ctest-gui.log
ctest --test-dir "$BUILD_DIR" --output-on-failure -L gui -j 1 "$@" 2>&1 | tee "$log"
count "$log"

# Whole programs and these scripts, unless the caller picked CTest tests.
if [ $# -eq 0 ]; then
  log=$BUILD_DIR/pytest.log
  dirs=()
  for d in tests/e2e tests/scripts; do [ -d "$root/$d" ] && dirs+=("$root/$d"); done
  # Debian's python3 carries python3-pytest, whatever else is first on PATH.
  TESSALY_BUILD_DIR=$BUILD_DIR /usr/bin/python3 -m pytest -q -p no:cacheprovider "${dirs[@]}" 2>&1 | tee "$log"
  count_pytest "$log"
fi

if [ "$i686" = 1 ]; then
  log=$BUILD_DIR/test-i686.log
  TESSALY_SETUP_DONE=1 "$root/scripts/test-i686.sh" "$@" 2>&1 | tee "$log"
  count_summary "$log"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
