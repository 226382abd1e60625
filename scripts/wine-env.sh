# shellcheck shell=bash
# Sourced by the other scripts: the Wine settings every program and test of ours runs with.
# BUILD_DIR picks the build folder; its Wine prefix is ours alone (quiet, no installers). It is a
# 64-bit prefix, also for the 32-bit build (its 32-bit side runs under qemu-i386: setup.sh).
_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$_root/build}
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR=$_root/$BUILD_DIR ;; esac
export BUILD_DIR
# TESSALY_PREFIX names another prefix (run.sh keeps the client's own apart from the tests').
export WINEPREFIX=${TESSALY_PREFIX:-$BUILD_DIR/wineprefix}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# Wine turns Windows file names into Unix ones in the locale's character set: under a login with
# no LANG (the "C" locale, ASCII) it cannot create a file with a Chinese or Cyrillic name. So
# unless the caller's locale already is UTF-8, ours is C.UTF-8 (or the machine's first UTF-8 one).
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
  _utf8=$(locale -a 2>/dev/null | grep -ixE 'c\.utf-?8' | head -n1)
  [ -n "$_utf8" ] || _utf8=$(locale -a 2>/dev/null | grep -iE '\.utf-?8$' | head -n1)
  if [ -n "$_utf8" ]; then
    export LC_ALL=$_utf8
  else
    echo "wine-env: this machine has no UTF-8 locale, so Wine cannot create files with" \
         "non-ASCII names; scripts/setup.sh (as root) makes one" >&2
  fi
fi
# No Mono or Gecko installer prompts, no menu entries written to the host.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
# Debian's `wine` script prefers the 32-bit loader as soon as wine32 is installed, even for a
# 64-bit program. Every `wine` we start (ours, Wine's own tools, the tests') goes straight to the
# 64-bit loader, which still hands a 32-bit program to the 32-bit one itself.
if [ -x /usr/lib/wine/wine64 ]; then
  _wine_bin=$_root/.cache/wine-bin
  if [ ! -x "$_wine_bin/wine-stable" ]; then
    # A script, not a link: the loader finds its own files through the name it was started by.
    mkdir -p "$_wine_bin"
    for _n in wine wine-stable; do
      printf '#!/bin/sh\nexec /usr/lib/wine/wine64 "$@"\n' >"$_wine_bin/.$_n.$$"
      chmod +x "$_wine_bin/.$_n.$$"
      mv -f "$_wine_bin/.$_n.$$" "$_wine_bin/$_n"
    done
  fi
  case ":$PATH:" in *":$_wine_bin:"*) ;; *) export PATH=$_wine_bin:$PATH ;; esac
fi
