#!/usr/bin/env bash
# Makes a fresh Debian machine ready to build and test: the packages we build with, Wine (64-bit,
# and 32-bit from Debian's i386 architecture), qemu-i386 from bookworm-backports, Xvfb, fonts, and
# the pinned third-party sources. The first time it needs root and reaches Debian's package
# registry and the npm registry; when all is there it is quick and needs neither.
# The shipped 32-bit programs run here under user-mode emulation: our machines refuse 32-bit code,
# so the 32-bit side of Wine runs in qemu-i386, which the kernel's binfmt_misc starts for every
# 32-bit Linux program; that registration is made here too (after each boot; it needs root).
set -euo pipefail
# A command that fails outside a check ends the setup: say which, rather than end without a word.
trap 'echo "setup: \"$BASH_COMMAND\" failed (line $LINENO of scripts/setup.sh)" >&2' ERR
root=$(cd "$(dirname "$0")/.." && pwd)
SCRIPT=setup
. "$root/scripts/step.sh"
. "$root/scripts/apt-sources.sh"

PACKAGES="g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix libz-mingw-w64-dev cmake ninja-build
wine wine64 fonts-wine xvfb xauth x11-utils
fonts-wqy-microhei 7zip zip python3-pytest python3-pytest-xdist googletest dpkg-dev openssl osslsigncode imagemagick socat
nodejs"
# The 32-bit run's packages, installed without their recommendations (only these files are used).
PACKAGES_I686="wine32:i386"
# bookworm's own qemu 7.2 takes about a minute to start each Wine process (it mishandles
# MAP_FIXED_NOREPLACE): the 32-bit runs need the backports' qemu-user (10 or later); only its
# /usr/bin/qemu-i386 is used (qemu-user-binfmt would want systemd-binfmt).
QEMU_SUITE=bookworm-backports
qemu_ok() {
  local v; v=$(dpkg-query -W -f='${Status} ${Version}' qemu-user 2>/dev/null) || return 1
  [[ $v == "install ok installed "* ]] || return 1
  dpkg --compare-versions "${v##* }" ge 1:10
}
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
missing_i686=()
for p in $PACKAGES_I686; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing_i686+=("$p")
  fi
done
qemu_ok || missing_i686+=("qemu-user/$QEMU_SUITE")
need_i386=0
dpkg --print-foreign-architectures | grep -qx i386 || need_i386=1
need_backports=0
has_suite /etc/apt "$QEMU_SUITE" || need_backports=1
need_src=0
has_deb_src /etc/apt || need_src=1

if [ ${#missing[@]} -gt 0 ] || [ ${#missing_i686[@]} -gt 0 ] || [ $need_src -eq 1 ] ||
   [ $need_i386 -eq 1 ] || [ $need_backports -eq 1 ] || [ $need_locale -eq 1 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: installing needs root; run this once as root. Missing:" \
         "${missing[*]} ${missing_i686[*]}$([ $need_src -eq 0 ] || echo ' deb-src entries')$([ $need_i386 -eq 0 ] || echo ' the i386 architecture')$([ $need_backports -eq 0 ] || echo " the $QEMU_SUITE suite")$([ $need_locale -eq 0 ] || echo ' a UTF-8 locale')" >&2
    exit 1
  fi
  if [ $need_src -eq 1 ]; then
    # apt-get source needs deb-src entries for the same suites as the deb entries.
    add_deb_src /etc/apt
  fi
  if [ $need_i386 -eq 1 ]; then
    echo "setup: adding Debian's i386 architecture (multiarch) for Wine's 32-bit side (wine32:i386)"
    dpkg --add-architecture i386
  fi
  if [ $need_backports -eq 1 ]; then
    # The backports suite from the same Debian mirror as the machine's other entries.
    echo "setup: adding Debian's $QEMU_SUITE suite for qemu-user (qemu-i386 10)"
    add_suite /etc/apt "$QEMU_SUITE"
  fi
  # A fresh machine's own daily apt run may hold apt's locks for a while: wait for it.
  all=("${missing[@]}" "${missing_i686[@]}")
  echo "setup: installing from Debian's packages: ${all[*]:-source lists} (a first install takes several minutes)"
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
  if [ ${#missing_i686[@]} -gt 0 ]; then
    with_progress "apt-get install" env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=120 "${missing_i686[@]}" || {
      echo "setup: installing these packages (for running the 32-bit programs) failed: ${missing_i686[*]}" >&2
      exit 1
    }
  fi
  if [ $need_locale -eq 1 ]; then
    echo "setup: making the locale C.UTF-8"
    quietly "localedef" localedef -i C -f UTF-8 C.UTF-8 || {
      echo "setup: could not make a UTF-8 locale" >&2; exit 1; }
  fi
fi

"$root/scripts/binfmt-i386.sh"
"$root/scripts/fetch-deps.sh"
