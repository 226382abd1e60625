#!/usr/bin/env bash
# The capture benchmark on a 1920 x 1080 screen of its own: the shared virtual screen of the bench
# run is smaller, and a full-screen capture must copy and encode a whole 1080p screen. A Wine
# desktop of that size on an Xvfb screen of that size, beside the session's own desktop.
set -euo pipefail
exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
  wine explorer /desktop=capture_bench,1920x1080 "$BUILD_DIR/bench/capture_bench.exe"
