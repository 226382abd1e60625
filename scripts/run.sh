#!/usr/bin/env bash
# Sets the machine up if needed, builds, and starts the client (build/bin/tessaly.exe) under Wine.
# With no arguments it shows the client working against a small demo site on 127.0.0.1
# (scripts/run_demo.py): the site is saved as the client's domain, and a scene plays the site's
# page step by step. --no-demo starts the client as a person's first start does (the domain
# window); other arguments go to the program, without the demo.
# With no DISPLAY the program runs on a virtual screen of our own (Xvfb), and a screenshot of that
# screen is saved every few seconds to a file named at the start, so it can be looked at from a
# plain terminal. A DISPLAY that cannot be opened is reported before anything is built.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
SCRIPT=run
. "$root/scripts/step.sh"

demo=1
args=()
for arg in "$@"; do
  if [ "$arg" = --no-demo ]; then demo=0; else args+=("$arg"); fi
done
[ ${#args[@]} -eq 0 ] || demo=0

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

# One run of a build folder at a time: two would build at once and share the prefix, and the end
# of one would end the other's client. The lock is held until the last process of the run ends.
mkdir -p "$BUILD_DIR" || exit 1
exec {run_lock}>"$BUILD_DIR/run.lock"
if ! flock -n "$run_lock"; then
  echo "run: another run.sh of $BUILD_DIR is running (or what it started still runs); waiting" \
       "for its end"
  flock "$run_lock"
fi

need build "$root/scripts/build.sh"
need wine-prefix "$root/scripts/wine-prefix.sh"

trap stop_session EXIT
# Ends the run on Ctrl+C or kill, which also ends the screenshot loop and the virtual screen.
# The demo goes first, so that it does not report the client's end as its own.
trap '[ -z "${demo_pid:-}" ] || kill "$demo_pid" 2>/dev/null; exit 130' INT TERM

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
# Its pauses are waited for in the background, so that stopping it (or Ctrl+C, which reaches
# this subshell too) stops them too.
save_screenshots() {
  local waited=0 nap=
  trap '[ -z "$nap" ] || kill "$nap" 2>/dev/null; exit 0' INT TERM
  pause() { sleep "$1" & nap=$!; wait "$nap"; nap=; }
  while ! client_window_shown && [ $waited -lt 600 ]; do
    pause 0.5; waited=$((waited + 1))
  done
  pause 1
  while :; do
    import -window root "$SCREENSHOT.tmp.png" >/dev/null 2>&1 && mv -f "$SCREENSHOT.tmp.png" "$SCREENSHOT"
    pause "$SCREENSHOT_EVERY"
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
# The demo's files: its program folder (with the demo's server configuration) and the domain it
# saved in the prefix, which a start without the demo takes away again (when it is still the
# demo's), so that start is a first start.
demo_dir=$BUILD_DIR/run-demo
user_data=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Corvane/Tessaly
if [ $demo -eq 1 ]; then
  rm -f "${SCREENSHOT%.png}"-[0-9]*-*.png
  echo "run: starting $prog from $demo_dir/program against a demo site on 127.0.0.1, on display" \
       "$DISPLAY$ending"
  echo "run: a screenshot of each step of the scene: ${SCREENSHOT%.png}-<n>-<step>.png"
  # Waited for in the background, so that Ctrl+C or a kill ends the run at once.
  TESSALY_BUILD_DIR=$BUILD_DIR /usr/bin/python3 -u "$root/scripts/run_demo.py" \
    --build-dir "$BUILD_DIR" --shots "${SCREENSHOT%.png}" --saved-domain "$demo_dir/saved-domain" &
  demo_pid=$!
  SESSION_PIDS+=($demo_pid)
  wait $demo_pid
  exit $?
fi
if [ -f "$demo_dir/saved-domain" ] && cmp -s "$demo_dir/saved-domain" "$user_data/domain_cof"; then
  rm -f "$user_data/domain_cof"
fi
echo "run: starting $prog on display $DISPLAY$ending"
echo "run: the client's log and user data are in $user_data"
cd "$(dirname "$BUILD_DIR/$prog")" || exit 1
# Waited for in the background, so that Ctrl+C or a kill ends the run at once (stopping the
# wineserver ends the program with it).
wine "$BUILD_DIR/$prog" ${args[@]+"${args[@]}"} &
wait $!
exit $?
