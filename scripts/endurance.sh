#!/usr/bin/env bash
# Runs the client's endurance test alone (tests/e2e/test_client_endurance.py): builds, then plays
# many bridge queries, renderer crashes and popups against one client on a virtual screen of its
# own. The first argument is the run's size: "long" (default: 10,000 queries, 100 crashes, 200
# popups, about a quarter of an hour) or "ci" (what CI runs); the rest go to pytest.
# ENDURANCE_SEED, ENDURANCE_QUERIES, ENDURANCE_CRASHES and ENDURANCE_POPUPS are passed on.
# "probe" runs tests/e2e/memory_probe.py instead: one kind of operation at a time against one
# client, with its memory growth (MEMORY_PROBE picks the kinds; see that file).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
SCRIPT=endurance
. "$root/scripts/step.sh"
size=${1:-long}
[ $# -eq 0 ] || shift
case $size in
  ci|long) test_file=test_client_endurance.py ;;
  probe) test_file=memory_probe.py; size=ci ;;
  *) echo "endurance: the size is \"ci\", \"long\" or \"probe\", not \"$size\"" >&2; exit 2 ;;
esac
. "$root/scripts/wine-env.sh"
. "$root/scripts/session.sh"
trap stop_session EXIT
need build "$root/scripts/build.sh"
need wine-prefix "$root/scripts/wine-prefix.sh"
start_xvfb || step_failed Xvfb
start_wineserver || step_failed wineboot
ENDURANCE=$size TESSALY_BUILD_DIR=$BUILD_DIR /usr/bin/python3 -m pytest -q -s -p no:cacheprovider \
  "$root/tests/e2e/$test_file" "$@"
