# shellcheck shell=bash
# Sourced by test.sh and test-i686.sh: adds what a run's log reports to the counts passed and
# failed (both set to 0 by the sourcing script first).

# count LOG: a CTest run's "N% tests passed, N tests failed out of N".
count() {
  local line; line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$1" | tail -1)
  [ -n "$line" ] || return 0
  local total fail
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  fail=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
  passed=$((passed + total - fail)); failed=$((failed + fail))
}

# count_pytest LOG: pytest's own closing line (captured output of a failing test may hold others).
count_pytest() {
  local summary p f
  summary=$(grep -E '(passed|failed|errors?|skipped|no tests ran).* in [0-9.]+s' "$1" | tail -1)
  p=$(grep -Eo '[0-9]+ passed' <<<"$summary" | grep -Eo '[0-9]+' || echo 0)
  f=$(grep -Eo '[0-9]+ (failed|errors?)' <<<"$summary" | awk '{s+=$1} END {print s+0}')
  passed=$((passed + p)); failed=$((failed + f))
}

# count_summary LOG: another script's closing "N passed, N failed"; none counts as one failure.
count_summary() {
  local line; line=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$1" | tail -1)
  if [ -z "$line" ]; then
    failed=$((failed + 1))
    return 0
  fi
  passed=$((passed + ${line%% passed*}))
  line=${line#* passed, }
  failed=$((failed + ${line%% failed}))
}
