#!/usr/bin/env bash
# The client's start against a bare Win32 program (client_start.py). Runs from scripts/bench.sh
# (BUILD_DIR and the Wine environment set, Xvfb and the wineserver running).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
BUILD_TARGETS="tessaly bare_window start_timer" "$root/scripts/build.sh" >/dev/null
TESSALY_BUILD_DIR=$BUILD_DIR exec /usr/bin/python3 "$root/bench/client_start.py"
