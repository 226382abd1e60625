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

# stop_session: ends the wineserver (if we started one) and every process started here.
stop_session() {
  [ "$SESSION_WINESERVER" -eq 0 ] || wineserver -k >/dev/null 2>&1 || true
  local p
  for p in "${SESSION_PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${SESSION_PIDS[@]}"; do wait "$p" 2>/dev/null || true; done
}
