#!/usr/bin/env bash
# Sets the machine up if needed, builds, and starts the client (build/bin/tessaly.exe) under Wine.
# Arguments go to the program.
# With no DISPLAY the program runs on a virtual screen of our own (Xvfb), and a screenshot of that
# screen is saved every few seconds to a file named at the start, so it can be looked at from a
# plain terminal. A DISPLAY that cannot be opened is reported before anything is built.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
SCRIPT=run
. "$root/scripts/step.sh"

need setup "$root/scripts/setup.sh"
# The client gets a Wine prefix of its own: the tests' prefix holds their user data and log lines.
BUILD_DIR=${BUILD_DIR:-$root/build}
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR=$root/$BUILD_DIR ;; esac
export TESSALY_PREFIX=$BUILD_DIR/run-wineprefix
. "$root/scripts/wine-env.sh"
. "$root/scripts/session.sh"

SCREENSHOT=$BUILD_DIR/run-screen.png
SCREENSHOT_EVERY=5
if [ -z "${DISPLAY:-}" ]; then
  echo "run: no display (DISPLAY is not set): running on a virtual screen; a screenshot of it is" \
       "saved every ${SCREENSHOT_EVERY} s to $SCREENSHOT"
elif ! answer=$(timeout 10 xdpyinfo -display "$DISPLAY" 2>&1 >/dev/null); then
  echo "run: display $DISPLAY cannot be opened (${answer:-no answer within 10 s}); unset DISPLAY" \
       "to run on a virtual screen of our own" >&2
  exit 1
fi

need build "$root/scripts/build.sh"
need wine-prefix "$root/scripts/wine-prefix.sh"

trap stop_session EXIT
# Ends the run on Ctrl+C or kill, which also ends the screenshot loop and the virtual screen.
trap 'exit 130' INT TERM

# client_window_shown: true once a window of the client's is mapped on the screen.
client_window_shown() {
  local id
  for id in $(xwininfo -root -children 2>/dev/null | grep -F '("tessaly.exe"' | grep -oE '^ *0x[0-9a-f]+'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
  done
  return 1
}

# save_screenshots: the whole virtual screen into $SCREENSHOT (written aside and renamed, so a
# viewer never reads half a file): first once the client's window is up and has had a moment to
# paint (before that the screen is black), then every few seconds.
save_screenshots() {
  local waited=0
  while ! client_window_shown && [ $waited -lt 600 ]; do
    sleep 0.5; waited=$((waited + 1))
  done
  sleep 1
  while :; do
    import -window root "$SCREENSHOT.tmp.png" >/dev/null 2>&1 && mv -f "$SCREENSHOT.tmp.png" "$SCREENSHOT"
    sleep "$SCREENSHOT_EVERY"
  done
}
ending=
if [ -z "${DISPLAY:-}" ]; then
  ending=" (nobody can close it there: Ctrl+C ends the run)"
  start_xvfb || step_failed Xvfb
  rm -f "$SCREENSHOT"
  save_screenshots &
  SESSION_PIDS+=($!)
fi
start_wineserver || step_failed wineboot

prog=bin/tessaly.exe
if [ ! -f "$BUILD_DIR/$prog" ]; then
  echo "run: $BUILD_DIR/$prog was not built" >&2
  exit 1
fi
echo "run: starting $prog on display $DISPLAY$ending"
cd "$(dirname "$BUILD_DIR/$prog")" || exit 1
# Waited for in the background, so that Ctrl+C or a kill ends the run at once (stopping the
# wineserver ends the program with it).
wine "$BUILD_DIR/$prog" "$@" &
wait $!
exit $?
