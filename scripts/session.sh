# shellcheck shell=bash
# Sourced by test.sh, run.sh and bench.sh: a virtual screen and a persistent wineserver of our own,
# and stopping exactly what we started. Needs wine-env.sh and step.sh sourced first.

SESSION_PIDS=()
SESSION_WINESERVER=0

# start_xvfb: starts an Xvfb screen on a free display number and exports DISPLAY for it.
# Fails (saying why, with Xvfb's own words) when it does not come up within 20 s.
start_xvfb() {
  local out dfd disp
  out=$(mktemp "${TMPDIR:-/tmp}/tessaly-xvfb.XXXXXX.log")
  exec {dfd}<> <(:)
  if step_injected Xvfb 2>"$out"; then
    exec {dfd}>&-
  else
    # Xvfb writes its display number to the descriptor once it accepts connections.
    Xvfb -displayfd "$dfd" -screen 0 1600x1000x24 -nolisten tcp >"$out" 2>&1 </dev/null &
    SESSION_PIDS+=($!)
    if read -r -t 20 disp <&"$dfd"; then
      exec {dfd}>&-
      rm -f "$out"
      export DISPLAY=":$disp"
      return 0
    fi
    exec {dfd}>&-
  fi
  echo "${SCRIPT:-session}: the virtual screen (Xvfb) did not start; it printed:" >&2
  sed 's/^/    /' "$out" >&2
  rm -f "$out"
  return 1
}

# start_wineserver: one wineserver for the whole run (a cold one costs seconds per program). The
# prefix's services start here with their output sent away, so no program we start later
# inherits their pipes and keeps a reader waiting.
start_wineserver() {
  wineserver -f -p >/dev/null 2>&1 </dev/null &
  SESSION_PIDS+=($!)
  SESSION_WINESERVER=1
  quietly "wineboot" wine wineboot
}

# start_slots N: N places to run window tests side by side, each with a virtual screen, a copy of
# the prefix WINEPREFIX and a wineserver of its own: tests on one desktop share its foreground
# window, focus and clipboard, so each slot is a desktop apart. Slot i's settings are in
# $TESSALY_SLOT_DIR/i.env (lines DISPLAY=... and WINEPREFIX=...); scripts/wine-run.sh takes them for the slot CTest
# gives a test (resource "gui", $TESSALY_SLOT_DIR/resources.json), tests/conftest.py for the
# pytest worker of that number. Run with the prefix made and before its wineserver starts.
SESSION_SLOT_PREFIXES=()
start_slots() {
  local n=$1 i dir prefix spec="" display=${DISPLAY:-}
  export TESSALY_SLOT_DIR=$BUILD_DIR/test-slots
  rm -rf "$TESSALY_SLOT_DIR" && mkdir -p "$TESSALY_SLOT_DIR" || return 1
  for ((i = 0; i < n; i++)); do
    dir=$TESSALY_SLOT_DIR/$i
    prefix=$dir/wineprefix
    mkdir -p "$dir" && copy_prefix "$WINEPREFIX" "$prefix" || return 1
    start_xvfb || return 1
    printf 'DISPLAY=%s\nWINEPREFIX=%s\n' "$DISPLAY" "$prefix" >"$TESSALY_SLOT_DIR/$i.env"
    WINEPREFIX=$prefix wineserver -f -p >/dev/null 2>&1 </dev/null &
    SESSION_PIDS+=($!)
    SESSION_SLOT_PREFIXES+=("$prefix")
    spec+="${spec:+,}{\"id\":\"$i\",\"slots\":1}"
  done
  # The prefixes' services start side by side (seconds each).
  local boots=() pid rc=0
  for ((i = 0; i < n; i++)); do
    (while IFS='=' read -r name value; do export "$name=$value"; done <"$TESSALY_SLOT_DIR/$i.env"
     quietly "wineboot" wine wineboot) &
    boots+=($!)
  done
  for pid in "${boots[@]}"; do wait "$pid" || rc=1; done
  [ $rc -eq 0 ] || return 1
  printf '{"version":{"major":1,"minor":0},"local":[{"gui":[%s]}]}\n' "$spec" \
    >"$TESSALY_SLOT_DIR/resources.json"
  if [ -n "$display" ]; then export DISPLAY=$display; else unset DISPLAY; fi
}

# copy_prefix FROM TO: Wine's own programs and libraries (over 1 GB, never written to once the
# prefix is made) as hard links to FROM's, every other file (registry, settings) a copy of its own.
copy_prefix() {
  mkdir -p "$2" &&
    tar -C "$1" --exclude='*.[dD][lL][lL]' --exclude='*.[eE][xX][eE]' -cf - . | tar -C "$2" -xf - &&
    (cd "$1" && find . -type f \( -iname '*.dll' -o -iname '*.exe' \) -print0 |
       xargs -0 -r cp -l --parents -t "$2")
}

# test_slots: how many slots a run uses, TESSALY_TEST_SLOTS (at most 8). The default is 1, no
# slots: window tests and pytest files one after another on the run's screen and prefix.
test_slots() {
  local n=${TESSALY_TEST_SLOTS:-1}
  [[ $n =~ ^[0-9]+$ ]] && [ "$n" -ge 1 ] || n=1
  [ "$n" -le 8 ] || n=8
  echo "$n"
}

# stop_session: ends the wineservers (if we started them) and every process started here.
stop_session() {
  [ "$SESSION_WINESERVER" -eq 0 ] || wineserver -k >/dev/null 2>&1 || true
  local prefix
  for prefix in "${SESSION_SLOT_PREFIXES[@]}"; do
    WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
  done
  local p
  for p in "${SESSION_PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${SESSION_PIDS[@]}"; do wait "$p" 2>/dev/null || true; done
}
