# shellcheck shell=bash
# Sourced by setup.sh: reads and adds entries of apt's source lists under an apt folder (/etc/apt
# on a machine; a folder of their own in the tests). A machine may list its Debian mirror in the
# one-line form (/etc/apt/sources.list, as debootstrap writes it), in the deb822 form
# (sources.list.d/debian.sources, as Debian's installer writes it), or in both; each function
# takes either, and none fails on a file that is not there.

# debian_mirror DIR: the URI of the machine's first Debian entry that is not the security suite's;
# Debian's own mirror when there is none.
debian_mirror() {
  local dir=$1 uri=""
  if [ -f "$dir/sources.list.d/debian.sources" ]; then
    uri=$(sed -n 's/^URIs: *//p' "$dir/sources.list.d/debian.sources" | tr ' ' '\n' |
          grep -v -e security -e '^$' | head -n 1 || true)
  fi
  if [ -z "$uri" ] && [ -f "$dir/sources.list" ]; then
    uri=$(awk '$1 == "deb" && $0 !~ /security/ { for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) { print $i; exit } }' \
          "$dir/sources.list" || true)
  fi
  echo "${uri:-http://deb.debian.org/debian}"
}

# has_deb_src DIR: true when apt has source entries (apt-get source needs them).
has_deb_src() {
  local dir=$1
  grep -rqs -e '^Types:.*deb-src' -e '^deb-src ' "$dir/sources.list.d/" ||
    grep -qs '^deb-src ' "$dir/sources.list"
}

# add_deb_src DIR: source entries for the same suites as the machine's package entries.
add_deb_src() {
  local dir=$1
  mkdir -p "$dir/sources.list.d"
  if [ -f "$dir/sources.list.d/debian.sources" ]; then
    sed 's/^Types: deb$/Types: deb-src/' "$dir/sources.list.d/debian.sources" \
      > "$dir/sources.list.d/debian-src.sources"
  else
    { grep '^deb ' "$dir/sources.list" 2>/dev/null || true; } | sed 's/^deb /deb-src /' \
      > "$dir/sources.list.d/debian-src.list"
  fi
}

# has_suite DIR SUITE: true when apt reads packages from SUITE.
has_suite() {
  local dir=$1 suite=$2
  grep -rqs "^Suites:.*$suite" "$dir/sources.list.d/" ||
    grep -rqs "^deb .* $suite " "$dir/sources.list" "$dir/sources.list.d/"
}

# add_suite DIR SUITE: SUITE's main component from the machine's own Debian mirror.
add_suite() {
  local dir=$1 suite=$2
  mkdir -p "$dir/sources.list.d"
  printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$(debian_mirror "$dir")" "$suite" > "$dir/sources.list.d/$suite.sources"
}
