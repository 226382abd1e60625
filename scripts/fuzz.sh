#!/usr/bin/env bash
# Long fuzz runs of the parsers of outside data (the programs of tests/fuzz/).
#   scripts/fuzz.sh [target ...]      targets: markup language image_attribute json command_line
# Builds the fuzz programs and runs each named target (default: all) for FUZZ_SECONDS seconds
# (default 600) under Wine, with the seeds CTest gives it. A program stops at its first finding
# and is started again until its time is up, so one run collects every crashing, throwing or
# hanging input, each saved under FUZZ_OUT/<target>/ (default fuzz-findings/). Reproduce one
# with:  scripts/wine-run.sh build/tests/fuzz/fuzz_<target>.exe --input=<file>
# The last line is the summary "N targets, N findings".
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/wine-env.sh"
seconds=${FUZZ_SECONDS:-600}
out=${FUZZ_OUT:-$root/fuzz-findings}
case "$out" in /*) ;; *) out=$PWD/$out ;; esac
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(markup language image_attribute json command_line)

BUILD_TARGETS="${targets[*]/#/fuzz_}" "$root/scripts/build.sh" >/dev/null
"$root/scripts/wine-prefix.sh" >/dev/null

# The command CTest runs for a target (emulator, program and seed options), one word a line.
command_of() {
  ctest --test-dir "$BUILD_DIR" --show-only=json-v1 -R "^fuzz_$1\$" |
    python3 -c 'import json, sys
tests = json.load(sys.stdin)["tests"]
for word in (tests[0]["command"] if tests else []):
    if not word.startswith(("--seconds=", "--out=")):
        print(word)'
}

findings=0
for target in "${targets[@]}"; do
  mapfile -t command < <(command_of "$target")
  if [ ${#command[@]} -eq 0 ]; then
    echo "fuzz: no such target: $target" >&2
    exit 1
  fi
  mkdir -p "$out/$target"
  end=$(($(date +%s) + seconds))
  while [ "$(date +%s)" -lt "$end" ]; do
    left=$((end - $(date +%s)))
    rc=0
    (cd "$BUILD_DIR" && "${command[@]}" --seconds="$left" --out="$out/$target" </dev/null) || rc=$?
    case $rc in
      0) break ;;
      2|3) findings=$((findings + 1)) ;;
      *) echo "fuzz: $target failed to run (exit $rc)" >&2; exit 1 ;;
    esac
  done
done
echo "${#targets[@]} targets, $findings findings"
