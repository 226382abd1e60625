#!/usr/bin/env bash
# The page's bridge round trip through the test harness's channel, beside the channel's echo and
# the engine's test client (bridge_roundtrip.py). Runs from scripts/bench.sh (BUILD_DIR and the
# Wine environment set, Xvfb and the wineserver running).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
BUILD_TARGETS="tessaly cef_test_client" "$root/scripts/build.sh" >/dev/null
TESSALY_BUILD_DIR=$BUILD_DIR exec /usr/bin/python3 "$root/bench/bridge_roundtrip.py"
