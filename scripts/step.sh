# shellcheck shell=bash
# Sourced by the scripts: runs their steps so that a failing one says what failed and shows why.
# A quiet tool's output is kept aside and shown only when it fails, so a newcomer sees the tool's
# own error (a 404, a missing package, a certificate problem) rather than a bare exit code.
#
# SCRIPT (set by the sourcing script) prefixes every message, e.g. "setup".
# TESSALY_TEST_FAIL_STEP="<name> ..." is for the tests of these scripts: each step or quiet command
# named there fails as a tool would, without being run.

# step_injected NAME: true, with a tool-like error on stderr, when the tests asked NAME to fail.
step_injected() {
  [[ " ${TESSALY_TEST_FAIL_STEP:-} " == *" $1 "* ]] || return 1
  echo "$1: failure injected by TESSALY_TEST_FAIL_STEP" >&2
}

# step NAME CMD...: runs CMD with its output going where ours goes (its own messages explain a
# failure); returns CMD's exit code.
step() {
  local name=$1; shift
  step_injected "$name" && return 1
  "$@"
}

# need NAME CMD...: runs the step; when it fails, step_failed NAME ends the script.
need() {
  step "$@" || step_failed "$1"
}

# step_failed NAME: how a script ends when a step fails (test.sh adds its summary line).
step_failed() {
  echo "${SCRIPT:-step}: the $1 step failed (see above)" >&2
  exit 1
}

# quietly NAME CMD...: runs CMD with its output kept aside. When it fails: "SCRIPT: NAME failed"
# and the output's last lines (all of it stays in a file named there when it is long).
quietly() {
  local name=$1; shift
  local out rc=0
  out=$(mktemp "${TMPDIR:-/tmp}/tessaly-${SCRIPT:-step}.XXXXXX.log")
  if step_injected "$name" 2>"$out"; then
    rc=1
  elif [ -n "${QUIETLY_PROGRESS:-}" ]; then
    # Every few seconds the tool's latest line, so a long quiet step is seen going.
    "$@" >"$out" 2>&1 </dev/null &
    local pid=$! last="" now
    while ! wait_a_while "$pid" "$QUIETLY_PROGRESS"; do
      now=$(tail -n 1 "$out" | cut -c1-100)
      [ -z "$now" ] || [ "$now" = "$last" ] || echo "${SCRIPT:-step}: $name: $now"
      last=$now
    done
    wait "$pid" || rc=$?
  else
    "$@" >"$out" 2>&1 </dev/null || rc=$?
  fi
  if [ $rc -eq 0 ]; then
    rm -f "$out"
    return 0
  fi
  local lines keep=40
  lines=$(wc -l <"$out")
  if [ "$lines" -gt $keep ]; then
    echo "${SCRIPT:-step}: $name failed (exit $rc); the last $keep of $lines lines it printed (all in $out):" >&2
  else
    echo "${SCRIPT:-step}: $name failed (exit $rc); it printed:" >&2
  fi
  tail -n $keep "$out" | sed 's/^/    /' >&2
  [ "$lines" -gt $keep ] || rm -f "$out"
  return $rc
}

# with_progress NAME CMD...: quietly, but the tool's latest line is shown every 10 s meanwhile.
with_progress() {
  QUIETLY_PROGRESS=10 quietly "$@"
}

# wait_a_while PID SECONDS: true once PID has ended, false when SECONDS passed first.
wait_a_while() {
  local i
  for ((i = 0; i < $2 * 5; i++)); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.2
  done
  ! kill -0 "$1" 2>/dev/null
}
