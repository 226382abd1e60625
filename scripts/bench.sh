#!/usr/bin/env bash
# Builds the 64-bit build and runs every benchmark, printing what each prints: its figures beside a
# baseline measured in the same run. First every program of the build whose name ends in
# "_bench.exe" (declared in bench/*.cmake), under Wine on a virtual screen of our own (some open
# windows); then every executable bench/*.sh (native comparisons), which get BUILD_DIR and the Wine
# environment (WINEPREFIX, DISPLAY, ...) in theirs. Arguments (names or parts of names) run only
# the benchmarks that match. The last line says how many ran and how many failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
SCRIPT=bench
. "$root/scripts/step.sh"

need setup "$root/scripts/setup.sh"
. "$root/scripts/wine-env.sh"
. "$root/scripts/session.sh"
need build "$root/scripts/build.sh"
need wine-prefix "$root/scripts/wine-prefix.sh"
trap stop_session EXIT
start_xvfb || step_failed Xvfb
start_wineserver || step_failed wineboot

PICKED=("$@")
wanted() { # name: true when no names were given or one of them is part of it
  [ ${#PICKED[@]} -gt 0 ] || return 0
  local n
  for n in "${PICKED[@]}"; do [[ "$1" == *"$n"* ]] && return 0; done
  return 1
}

ran=0; failed=0
run_bench() { # name dir command...
  local name=$1 dir=$2; shift 2
  wanted "$name" || return 0
  echo "== $name"
  local rc=0
  (cd "$dir" && "$@") </dev/null || rc=$?
  ran=$((ran + 1))
  if [ $rc -ne 0 ]; then
    echo "bench: $name failed (exit $rc)"
    failed=$((failed + 1))
  fi
  echo
}

while IFS= read -r exe; do
  run_bench "$(basename "$exe" .exe)" "$(dirname "$exe")" wine "$exe"
done < <(find "$BUILD_DIR" -path "$WINEPREFIX" -prune -o -name '*_bench.exe' -type f -print | sort)

export BUILD_DIR
for script in "$root"/bench/*.sh; do
  if [ ! -f "$script" ] || [ ! -x "$script" ]; then continue; fi
  run_bench "$(basename "$script" .sh)" "$root" "$script"
done

echo "bench: $ran run, $failed failed"
[ "$failed" -eq 0 ] && [ "$ran" -gt 0 ]
