#!/usr/bin/env bash
# Makes a fresh Debian machine (as root) ready to build and test: the packages we build with,
# Wine (64-bit), Xvfb, fonts, and the pinned third-party sources. Quick when all is there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# wine64 only: this machine's kernel runs no 32-bit processes, so the tests run 64-bit builds.
PACKAGES="g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix libz-mingw-w64-dev cmake ninja-build
wine wine64 xvfb xauth
fonts-wqy-microhei 7zip zip python3-pytest googletest dpkg-dev openssl osslsigncode imagemagick socat"

missing=()
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# npm may come with a Node.js of the machine's own rather than from Debian.
command -v npm >/dev/null 2>&1 || missing+=(npm)
need_src=0
grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ || grep -qs '^deb-src' /etc/apt/sources.list || need_src=1

if [ ${#missing[@]} -gt 0 ] || [ $need_src -eq 1 ]; then
  [ "$(id -u)" -eq 0 ] || { echo "setup: run as root to install: ${missing[*]}" >&2; exit 1; }
  if [ $need_src -eq 1 ]; then
    # apt-get source needs deb-src entries for the same suites as the deb entries.
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
        > /etc/apt/sources.list.d/debian-src.sources
    else
      grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > /etc/apt/sources.list.d/debian-src.list
    fi
  fi
  echo "setup: installing ${missing[*]:-source lists}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

"$root/scripts/fetch-deps.sh"
