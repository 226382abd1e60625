#!/usr/bin/env bash
# Sets the machine up if needed, builds, and starts the client under Wine. With no DISPLAY, an Xvfb
# display of our own is started (and a screenshot of it can be taken with `import -window root`).
# Until the client program exists, the newest demo program of the build is started instead.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" || exit 1
. "$root/scripts/wine-env.sh"
"$root/scripts/build.sh" || exit 1
"$root/scripts/wine-prefix.sh" || exit 1

pids=()
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  exec {dfd}<> <(:)
  Xvfb -displayfd "$dfd" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  read -r -t 20 disp <&"$dfd" || { echo "run: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$disp"
  echo "run: display $DISPLAY"
fi

for prog in bin/tessaly.exe bin/ui_demo.exe; do
  if [ -f "$BUILD_DIR/$prog" ]; then
    echo "run: starting $prog"
    cd "$(dirname "$BUILD_DIR/$prog")" && wine "$BUILD_DIR/$prog" "$@"
    exit $?
  fi
done
echo "run: nothing to start yet (no client or demo program built)" >&2
exit 1
