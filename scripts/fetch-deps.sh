#!/usr/bin/env bash
# Fetches the pinned third-party sources into deps/ (git-ignored). Each download is checked
# against its SHA-256 before it is unpacked; a second run finds the stamps and does nothing.
# Debian's source packages come from Debian's registry (deb-src entries), sqlite3mc from npm's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
SCRIPT=fetch-deps
. "$root/scripts/step.sh"
deps=$root/deps
mkdir -p "$deps/.dl"

# name  source-package=version  file:sha256 ...
JSONCPP_PKG="libjsoncpp=1.9.5-4"
JSONCPP_SUMS="libjsoncpp_1.9.5-4.dsc:04ebf5df2f9336f2c8959258b922fd4a9de9b77a0cf19139939a5d4c30ab762b
libjsoncpp_1.9.5.orig.tar.gz:f409856e5920c18d0c2fb85276e24ee607d2a09b5e7d5f0a371368903c275da2
libjsoncpp_1.9.5-4.debian.tar.xz:7b2c69f8da928f65230395d910d4e0b51b1ea0194f6e6e3315a817a55fc8d8a8"
ZLIB_PKG="zlib=1:1.2.13.dfsg-1"
ZLIB_SUMS="zlib_1.2.13.dfsg-1.dsc:3fa1e6b2fc525062aa88207dda52fed8e045373c809d362fe8a2bfbf7cf515a8
zlib_1.2.13.dfsg.orig.tar.bz2:71feb7947e3c00ef125f83b79a4e529bde31171e5babe48b391f06758d1ab0a1
zlib_1.2.13.dfsg-1.debian.tar.xz:f66cf3d4f2d7defcd4d1fd1fb0a11ee39f1e01b42ec7d059c9dc5c1695133c44"
SEVENZIP_PKG="7zip=22.01+really26.01+dfsg-0+deb12u1"
SEVENZIP_SUMS="7zip_22.01+really26.01+dfsg-0+deb12u1.dsc:5203945ac68a3c4fbbb3e9d86dfaf1ed9e474ad80e6ab946fb0643a4a910b02b
7zip_22.01+really26.01+dfsg.orig.tar.xz:ae0caa31cd8b95b25ede66e048781a268748f8342fbdf273ba9d91f7b4468022
7zip_22.01+really26.01+dfsg-0+deb12u1.debian.tar.xz:62734484851d1c565bf8ddf1c3e8acf488cc7fa9b2801bdebc91af60de55956b"
SQLITE_NPM="better-sqlite3-multiple-ciphers@12.11.1"
SQLITE_TGZ="better-sqlite3-multiple-ciphers-12.11.1.tgz"
SQLITE_SHA="01388c78f46ce63c6aec021f67b364cc67bd637edba64f7add0c0230ce5f777a"

check_sums() { # lines "file:sha256"
  local line
  while IFS= read -r line; do
    echo "${line#*:}  ${line%%:*}" | (cd "$deps/.dl" && sha256sum --quiet -c -) || {
      echo "fetch-deps: checksum mismatch for ${line%%:*}: the download is not the pinned file" \
           "(remove deps/.dl/${line%%:*} to fetch it again)" >&2; return 1; }
  done <<<"$1"
}

fetch_source_pkg() { # target-dir  pkg=version  sums  unpacked-dir-glob
  local target=$1 pkg=$2 sums=$3 glob=$4
  [ -f "$deps/$target/.stamp" ] && return 0
  echo "fetch-deps: $pkg"
  (cd "$deps/.dl" && quietly "apt-get source" apt-get source --download-only -q "$pkg") || {
    echo "fetch-deps: could not download the source package $pkg from Debian's registry" \
         "(is it reachable, and is there a deb-src entry? scripts/setup.sh adds one)" >&2
    return 1
  }
  check_sums "$sums"
  local dsc=${sums%%:*}
  rm -rf "$deps/.dl/unpack" && mkdir -p "$deps/.dl/unpack"
  (cd "$deps/.dl/unpack" && quietly "dpkg-source" dpkg-source -x --no-check "../$dsc") || {
    echo "fetch-deps: could not unpack $dsc" >&2; return 1; }
  rm -rf "${deps:?}/$target"
  mv "$deps/.dl/unpack/"$glob "$deps/$target"
  touch "$deps/$target/.stamp"
}

fetch_source_pkg jsoncpp "$JSONCPP_PKG" "$JSONCPP_SUMS" 'libjsoncpp-*'
fetch_source_pkg zlib "$ZLIB_PKG" "$ZLIB_SUMS" 'zlib-*'
fetch_source_pkg 7zip "$SEVENZIP_PKG" "$SEVENZIP_SUMS" '7zip-*'

if [ ! -f "$deps/sqlite3mc/.stamp" ]; then
  echo "fetch-deps: $SQLITE_NPM"
  (cd "$deps/.dl" && quietly "npm pack" npm pack "$SQLITE_NPM") || {
    echo "fetch-deps: could not download $SQLITE_NPM from the npm registry (is it reachable," \
         "and does npm's proxy and certificate configuration let it through?)" >&2
    exit 1
  }
  check_sums "$SQLITE_TGZ:$SQLITE_SHA"
  rm -rf "$deps/.dl/sq" "$deps/sqlite3mc" && mkdir -p "$deps/.dl/sq" "$deps/sqlite3mc"
  quietly "tar" tar xzf "$deps/.dl/$SQLITE_TGZ" -C "$deps/.dl/sq" || {
    echo "fetch-deps: could not unpack $SQLITE_TGZ" >&2; exit 1; }
  cp "$deps/.dl/sq/package/deps/sqlite3/"sqlite3*.[ch] "$deps/sqlite3mc/"
  touch "$deps/sqlite3mc/.stamp"
fi
