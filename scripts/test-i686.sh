#!/usr/bin/env bash
# Runs the tests of the shipped 32-bit build (BUILD_DIR-i686, built here if needed): its
# GoogleTest programs under Wine through CTest (window tests on an Xvfb display of our own), then
# the whole-program tests of the shipped tessaly.exe, tessalysetup.exe and UnInstall.exe.
# Our machines refuse 32-bit code: Wine's 32-bit side runs under qemu-i386 (see setup.sh), in a
# Wine prefix of this build's own. Arguments are passed to CTest and then skip the pytest tests.
# The shipped build has no test hooks (app/app/test_hooks.h): the tests that need them run on
# its hooks variant (bin-hooks/tessaly.exe, a test program built beside it, never shipped). test.sh runs this after the 64-bit tests; alone it
# sets the machine up first. The last line is always "N passed, N failed".
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
SCRIPT="test-i686"
. "$root/scripts/step.sh"
. "$root/scripts/test-count.sh"

step_failed() {
  echo "test-i686: the $1 step failed (see above); no 32-bit tests were run"
  echo "0 passed, 1 failed"
  exit 1
}

[ -n "${TESSALY_SETUP_DONE:-}" ] || need setup "$root/scripts/setup.sh"
need binfmt-i386 "$root/scripts/binfmt-i386.sh"
. "$root/scripts/wine-env.sh"
need build-i686 env TESSALY_ARCH=i686 "$root/scripts/build.sh"
# From here on everything is the 32-bit build's, its Wine prefix included.
BUILD_DIR=$BUILD_DIR-i686
WINEPREFIX=$BUILD_DIR/wineprefix
export BUILD_DIR WINEPREFIX
# A prefix made before qemu-i386 was registered has an empty 32-bit system folder: make it again.
if [ -f "$WINEPREFIX/.tessaly-ready" ] && [ ! -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]; then
  echo "test-i686: $WINEPREFIX has no 32-bit system files; making it again"
  rm -rf "$WINEPREFIX"
fi
need wine-prefix "$root/scripts/wine-prefix.sh"
. "$root/scripts/session.sh"
trap stop_session EXIT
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

# The shipped programs whole (the client, the installer and the uninstaller), unless the caller
# picked CTest tests. The tests of the stand-ins' own test programs and of the test server run
# in the 64-bit run only. One test at a time: without the hooks the client's tests share the
# prefix's user-data folder.
if [ $# -eq 0 ]; then
  log=$BUILD_DIR/pytest.log
  TESSALY_BUILD_DIR=$BUILD_DIR /usr/bin/python3 -m pytest -q -p no:cacheprovider \
    "$root"/tests/e2e/test_client_*.py "$root"/tests/e2e/test_setup_program.py \
    "$root"/tests/e2e/test_install_uninstall.py "$root"/tests/e2e/test_update_signer.py \
    2>&1 | tee "$log"
  count_pytest "$log"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
