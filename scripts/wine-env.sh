# shellcheck shell=bash
# Sourced by the other scripts: the Wine settings every program and test of ours runs with.
# BUILD_DIR picks the build folder; its Wine prefix is ours alone (quiet, no installers). It is a
# 64-bit prefix: our machines run no 32-bit processes, so the tests run 64-bit builds.
_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$_root/build}
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR=$_root/$BUILD_DIR ;; esac
export BUILD_DIR
export WINEPREFIX=$BUILD_DIR/wineprefix
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer prompts, no menu entries written to the host.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
