#!/usr/bin/env bash
# Creates the build folder's Wine prefix once: 64-bit, with our settings (scripts/wine-*.reg: font
# replacements, no window manager to wait for).
set -euo pipefail
SCRIPT=wine-prefix  # for step.sh's messages
. "$(dirname "$0")/step.sh"
. "$(dirname "$0")/wine-env.sh"
# Wine draws the caption buttons, check marks and arrows of standard windows with the glyphs of
# its own Marlett font, which Debian's Wine does not look for in its fonts folder (package
# fonts-wine): without it a window's caption buttons show as "0 1 r". The prefix gets a copy.
WINE_FONTS=/usr/share/wine/fonts
PREFIX_FONTS=(marlett.ttf)
# The stamp holds the checksum of our settings: a prefix made before they changed gets them too.
settings=("$(dirname "$0")"/wine-*.reg)
sums=$({ cat "${settings[@]}"; echo "fonts: ${PREFIX_FONTS[*]}"; } | sha256sum | cut -d' ' -f1)
[ "$(cat "$WINEPREFIX/.tessaly-ready" 2>/dev/null)" = "$sums" ] && exit 0
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "wine-prefix: creating $WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  quietly "wineboot" wineboot -i || {
    echo "wine-prefix: Wine could not create its prefix in $WINEPREFIX" >&2; exit 1; }
fi
for font in "${PREFIX_FONTS[@]}"; do
  cp -f "$WINE_FONTS/$font" "$WINEPREFIX/drive_c/windows/Fonts/" || {
    echo "wine-prefix: Wine's font $WINE_FONTS/$font is missing (package fonts-wine)" >&2; exit 1; }
done
for reg in "${settings[@]}"; do
  quietly "regedit" wine regedit /S "$(winepath -w "$reg")" || {
    echo "wine-prefix: Wine could not load the settings of $reg" >&2; exit 1; }
done
wineserver -w
echo "$sums" >"$WINEPREFIX/.tessaly-ready"
