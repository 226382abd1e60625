#!/usr/bin/env bash
# Lets the kernel start 32-bit Linux programs (Wine's 32-bit side) through qemu-i386: our machines
# refuse 32-bit code. The registration is kernel-wide and lasts until the next boot; making it
# needs root, checking it does not. It must be in place before a Wine prefix is made for the
# 32-bit programs (else the prefix's 32-bit system folder stays empty).
# F: the kernel opens qemu-i386 now, so the registration works in any mount namespace and chroot.
set -euo pipefail
dir=/proc/sys/fs/binfmt_misc
qemu=/usr/bin/qemu-i386
[ -e "$dir/qemu-i386" ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "binfmt-i386: 32-bit programs cannot run until qemu-i386 is registered with binfmt_misc;" \
       "run scripts/setup.sh once as root (after each boot)" >&2
  exit 1
fi
if [ ! -x "$qemu" ]; then
  echo "binfmt-i386: $qemu is missing (Debian's qemu-user from bookworm-backports)" >&2; exit 1
fi
if ! mountpoint -q "$dir"; then
  mount -t binfmt_misc binfmt_misc "$dir" || {
    echo "binfmt-i386: cannot mount binfmt_misc on $dir" >&2; exit 1; }
  # Not mounted here (a chroot or container) is not unregistered: the kernel may have it already.
  [ -e "$dir/qemu-i386" ] && exit 0
fi
# An ELF 32-bit little-endian i386 executable or shared object (the same mask as qemu's own).
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
echo "binfmt-i386: registering $qemu for 32-bit programs"
echo ":qemu-i386:M::$magic:$mask:$qemu:F" > "$dir/register" || {
  echo "binfmt-i386: the kernel refused the registration" >&2; exit 1; }
