#!/usr/bin/env bash
# Creates the build folder's Wine prefix once: 32-bit, with our font replacements.
set -euo pipefail
. "$(dirname "$0")/wine-env.sh"
[ -f "$WINEPREFIX/.tessaly-ready" ] && exit 0
echo "wine-prefix: creating $WINEPREFIX"
mkdir -p "$WINEPREFIX"
wineboot -i >/dev/null 2>&1 </dev/null
fonts="$(dirname "$0")/wine-fonts.reg"
if [ -f "$fonts" ]; then
  wine regedit /S "$(winepath -w "$fonts")" >/dev/null 2>&1 </dev/null
fi
wineserver -w
touch "$WINEPREFIX/.tessaly-ready"
