#!/usr/bin/env bash
# Makes a fresh Debian machine ready to build and test: the packages we build with, Wine (64-bit),
# Xvfb, fonts, and the pinned third-party sources. The first time it needs root and reaches
# Debian's package registry and the npm registry; when all is there it is quick and needs neither.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
SCRIPT=setup
. "$root/scripts/step.sh"

# wine64 only: our machines run no 32-bit processes, so the tests run 64-bit builds.
PACKAGES="g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix libz-mingw-w64-dev cmake ninja-build
wine wine64 xvfb xauth x11-utils
fonts-wqy-microhei 7zip zip python3-pytest python3-pytest-xdist googletest dpkg-dev openssl osslsigncode imagemagick socat
nodejs"
# For the tests of this script: one more name to install, e.g. one no registry has.
PACKAGES="$PACKAGES ${TESSALY_TEST_BAD_PACKAGE:-}"

missing=()
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# npm may come with a Node.js of the machine's own rather than from Debian.
command -v npm >/dev/null 2>&1 || missing+=(npm)
# Wine needs a UTF-8 locale for non-ASCII file names (wine-env.sh picks one); Debian's libc-bin
# brings C.UTF-8, but a trimmed machine may have none: then one is made from the locales package.
need_locale=0
locale -a 2>/dev/null | grep -qiE '\.utf-?8$' || need_locale=1
if [ $need_locale -eq 1 ] && ! dpkg-query -W -f='${Status}' locales 2>/dev/null | grep -q 'install ok installed'; then
  missing+=(locales)
fi
need_src=0
grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ || grep -qs '^deb-src' /etc/apt/sources.list || need_src=1

if [ ${#missing[@]} -gt 0 ] || [ $need_src -eq 1 ] || [ $need_locale -eq 1 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: installing needs root; run this once as root. Missing: ${missing[*]:-}" \
         "$([ $need_src -eq 0 ] || echo "deb-src entries") $([ $need_locale -eq 0 ] || echo "a UTF-8 locale")" >&2
    exit 1
  fi
  if [ $need_src -eq 1 ]; then
    # apt-get source needs deb-src entries for the same suites as the deb entries.
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
        > /etc/apt/sources.list.d/debian-src.sources
    else
      grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > /etc/apt/sources.list.d/debian-src.list
    fi
  fi
  # A fresh machine's own daily apt run may hold apt's locks for a while: wait for it.
  echo "setup: installing ${missing[*]:-source lists} (a first install takes several minutes)"
  with_progress "apt-get update" apt-get update -q -o DPkg::Lock::Timeout=120 || {
    echo "setup: cannot read Debian's package lists: is the Debian registry reachable, and are" \
         "the entries in /etc/apt/sources.list* right?" >&2
    exit 1
  }
  if [ ${#missing[@]} -gt 0 ]; then
    # A first install downloads and unpacks several hundred packages (minutes): its latest line
    # every few seconds shows it going; a failure still ends with apt's own words.
    with_progress "apt-get install" env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y -q -o DPkg::Lock::Timeout=120 "${missing[@]}" || {
      echo "setup: installing these packages failed: ${missing[*]}" >&2
      exit 1
    }
  fi
  if [ $need_locale -eq 1 ]; then
    echo "setup: making the locale C.UTF-8"
    quietly "localedef" localedef -i C -f UTF-8 C.UTF-8 || {
      echo "setup: could not make a UTF-8 locale" >&2; exit 1; }
  fi
fi

"$root/scripts/fetch-deps.sh"
