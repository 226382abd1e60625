#!/usr/bin/env bash
# Creates the build folder's Wine prefix once: 64-bit, with our font replacements.
set -euo pipefail
SCRIPT=wine-prefix  # for step.sh's messages
. "$(dirname "$0")/step.sh"
. "$(dirname "$0")/wine-env.sh"
[ -f "$WINEPREFIX/.tessaly-ready" ] && exit 0
echo "wine-prefix: creating $WINEPREFIX"
mkdir -p "$WINEPREFIX"
quietly "wineboot" wineboot -i || {
  echo "wine-prefix: Wine could not create its prefix in $WINEPREFIX" >&2; exit 1; }
fonts="$(dirname "$0")/wine-fonts.reg"
if [ -f "$fonts" ]; then
  quietly "regedit" wine regedit /S "$(winepath -w "$fonts")" || {
    echo "wine-prefix: Wine could not load the font replacements of $fonts" >&2; exit 1; }
fi
wineserver -w
touch "$WINEPREFIX/.tessaly-ready"
