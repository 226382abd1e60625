# shellcheck shell=bash
# Sourced by the other scripts: the Wine settings every program and test of ours runs with.
# BUILD_DIR picks the build folder; its Wine prefix is ours alone (quiet, no installers). It is a
# 64-bit prefix, also for the 32-bit build (its 32-bit side runs under qemu-i386: setup.sh).
_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$_root/build}
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR=$_root/$BUILD_DIR ;; esac
export BUILD_DIR
export WINEPREFIX=$BUILD_DIR/wineprefix
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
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
