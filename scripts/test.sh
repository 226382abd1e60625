#!/usr/bin/env bash
# Sets the machine up if needed, builds, and runs every test: the GoogleTest programs under Wine
# through CTest (window tests on an Xvfb display of our own), then the pytest tests of whole
# programs and of these scripts. Arguments pick CTest tests and then skip the pytest tests: a bare
# word is the name filter (base_ is -R base_), options are CTest's; anything else is refused;
# BUILD_DIR and BUILD_TARGETS as in build.sh. TESSALY_TEST_SLOTS=N (default 1) runs window tests
# and pytest files N side by side, each in a slot of scripts/session.sh. Then the shipped 32-bit
# build's tests (scripts/test-i686.sh), built beside the 64-bit build when there are cores for it:
# in a full run and in CI, with arguments only when I686=1 (they go to its CTest too); I686=0
# skips it. I686_ONLY=1 builds and tests the 32-bit build alone, with these scripts' own tests: CI
# does so on a machine of fewer than 4 cores, where both builds do not fit its time.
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

usage() {
  echo "usage: scripts/test.sh [NAME-REGEX] [CTEST-OPTION ...]   (e.g. base_, or -R base_ -j 2);" \
       "with either only the CTest tests that match run, without the pytest tests"
}
refuse() { # why: nothing is built or run
  echo "test: $1"
  usage
  echo "0 passed, 1 failed"
  exit 2
}
# A bare word is the filter (-R); an option must be one of CTest's. Anything else is refused
# before the build, not handed to CTest to run every test or none.
CTEST_ARGS=()
filter=
ctest_options=$(ctest --help 2>/dev/null | grep -oE '^ +-[-A-Za-z]+(,-{1,2}[A-Za-z][-A-Za-z]*)*' | tr -d ' ' | tr ',' '\n')
while [ $# -gt 0 ]; do
  case $1 in
    -h|--help) usage; exit 0 ;;
    -*)
      # (Before the first setup there may be no CTest to ask.)
      if [ -n "$ctest_options" ] && ! grep -qxF -- "${1%%=*}" <<<"$ctest_options"; then
        refuse "$1 is not a CTest option"
      fi
      CTEST_ARGS+=("$1")
      # The options that take a value take the next argument with them.
      case $1 in
        -R|-E|-L|-LE|-FA|-FS|-FC|-I|-j|-C|-O|--parallel|--tests-regex|--exclude-regex|\
        --label-regex|--label-exclude|--timeout|--repeat|--repeat-until-fail|--stop-time|\
        --output-log|--output-junit|--build-config|--max-width|--test-load|--resource-spec-file)
          [ $# -ge 2 ] || refuse "$1 needs a value"
          CTEST_ARGS+=("$2"); shift ;;
      esac ;;
    *)
      [ -z "$filter" ] || refuse "one name filter only (got $filter and $1); join them as 'a|b'"
      filter=$1
      CTEST_ARGS+=(-R "$1") ;;
  esac
  shift
done
set -- "${CTEST_ARGS[@]}"
[ $# -eq 0 ] || echo "test: only the CTest tests picked by: $* (no pytest tests)"

need setup "$root/scripts/setup.sh"
. "$root/scripts/wine-env.sh"
. "$root/scripts/session.sh"
trap stop_session EXIT

# run_i686_only [CTEST-ARGS]: the run of the shipped 32-bit build alone (built here, then
# scripts/test-i686.sh), then, in a full run, these scripts' own tests; ends the script.
run_i686_only() {
  passed=0; failed=0
  need build-i686 env TESSALY_ARCH=i686 "$root/scripts/build.sh"
  mkdir -p "$BUILD_DIR"
  log=$BUILD_DIR/test-i686.log
  TESSALY_SETUP_DONE=1 "$root/scripts/test-i686.sh" "$@" 2>&1 | tee "$log"
  count_summary "$log"
  if [ $# -eq 0 ]; then
    start_xvfb || step_failed Xvfb
    log=$BUILD_DIR/pytest-scripts.log
    TESSALY_BUILD_DIR=$BUILD_DIR /usr/bin/python3 -m pytest -q -p no:cacheprovider \
      "$root/tests/scripts" 2>&1 | tee "$log"
    count_pytest "$log"
  fi
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
  exit
}

build_i686_pid=
i686_log=$BUILD_DIR/build-i686.log
# The shipped 32-bit build's run: in a full run and in CI; with CTest arguments when I686=1.
if [ -n "${I686:-}" ]; then i686=$I686
elif [ $# -eq 0 ] || [ -n "${CI:-}" ] || [ -n "${FULL:-}" ]; then i686=1
else i686=0; fi
# The 32-bit build alone: on 2 cores the two builds took 53 minutes before any test ran, and the
# 32-bit one has all the tests (those that need the test hooks run on its hooks variant).
if [ -n "${I686_ONLY:-}" ]; then i686_only=$I686_ONLY
elif [ -n "${CI:-}" ] && [ "$(nproc)" -lt 4 ]; then i686_only=1
else i686_only=0; fi
export I686_ONLY=$i686_only
if [ "$i686_only" = 1 ]; then
  echo "test: the shipped 32-bit build only (I686_ONLY=1): no 64-bit build"
  i686=1
  run_i686_only "$@"
fi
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

# With TESSALY_TEST_SLOTS above 1, window tests and whole-program tests run side by side, each in a
# slot of its own (a screen, a copy of the prefix and a wineserver: scripts/session.sh); otherwise
# one after another on the run's own screen and prefix. The other tests share one display.
gui_tests=$(ctest --test-dir "$BUILD_DIR" -N -L gui "$@" 2>/dev/null | grep -cE '^ *Test +#')
slots=$(test_slots)
[ $# -gt 0 ] && [ "$gui_tests" -lt "$slots" ] && [ "$gui_tests" -gt 0 ] && slots=$gui_tests
gui_args=(-j 1)
if [ "$slots" -gt 1 ]; then
  start_slots "$slots" || step_failed test-slots
  gui_args=(-j "$slots" --resource-spec-file "$TESSALY_SLOT_DIR/resources.json")
fi
# Our own display, whatever the caller has.
start_xvfb || step_failed Xvfb
start_wineserver || step_failed wineboot

passed=0; failed=0
jobs=$(nproc)
log=$BUILD_DIR/ctest-unit.log
ctest --test-dir "$BUILD_DIR" --output-on-failure -LE gui -j "$jobs" "$@" 2>&1 | tee "$log"
count "$log"
if [ "$gui_tests" -gt 0 ]; then
  log=$BUILD_DIR/ctest-gui.log
  ctest --test-dir "$BUILD_DIR" --output-on-failure -L gui "${gui_args[@]}" "$@" 2>&1 | tee "$log"
  count "$log"
fi

# Whole programs and these scripts, unless the caller picked CTest tests.
if [ $# -eq 0 ]; then
  log=$BUILD_DIR/pytest.log
  dirs=()
  for d in tests/e2e tests/scripts; do [ -d "$root/$d" ] && dirs+=("$root/$d"); done
  # Debian's python3 carries python3-pytest, whatever else is first on PATH.
  if [ "$slots" -gt 1 ]; then
    # One worker a slot; a file's tests stay together (module fixtures, one program after another).
    TESSALY_BUILD_DIR=$BUILD_DIR /usr/bin/python3 -m pytest -q -p no:cacheprovider \
      -n "$slots" --dist loadfile "${dirs[@]}" 2>&1 | tee "$log"
  else
    TESSALY_BUILD_DIR=$BUILD_DIR /usr/bin/python3 -m pytest -q -p no:cacheprovider "${dirs[@]}" 2>&1 | tee "$log"
  fi
  count_pytest "$log"
fi

if [ "$i686" = 1 ]; then
  log=$BUILD_DIR/test-i686.log
  TESSALY_SETUP_DONE=1 "$root/scripts/test-i686.sh" "$@" 2>&1 | tee "$log"
  count_summary "$log"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
