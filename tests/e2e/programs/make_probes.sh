#!/usr/bin/env bash
# Makes the probe installers of the update tests from the unsigned probe program $1 into folder $2:
# update_unsigned.exe, update_signed.exe (our test signer), update_tampered.exe (signed, then one
# byte changed), update_other.exe (signed by another certificate), and signer.sha256 (the SHA-256
# of the test signer's certificate, as the client pins it). Test keys only: made fresh each build.
set -euo pipefail
probe=$1
out=$2
mkdir -p "$out"
rm -f "$out"/update_*.exe "$out/signer.sha256"  # the signer does not overwrite
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cert() { # name subject
  openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj "$2" \
    -addext extendedKeyUsage=codeSigning -keyout "$tmp/$1.key" -out "$tmp/$1.pem" 2>/dev/null
}
sign() { # name in out
  osslsigncode sign -certs "$tmp/$1.pem" -key "$tmp/$1.key" -n "CorvaneTessaly update" \
    -in "$2" -out "$3" >/dev/null
}
cert signer "/CN=Corvane Test Signer"
cert other "/CN=Corvane Test Signer"
cp "$probe" "$out/update_unsigned.exe"
sign signer "$probe" "$out/update_signed.exe"
sign other "$probe" "$out/update_other.exe"
cp "$out/update_signed.exe" "$out/update_tampered.exe"
# One byte of the DOS stub's text: still a valid program, but no longer what was signed.
offset=$(grep -abo "DOS mode" "$out/update_tampered.exe" | head -1 | cut -d: -f1)
printf 'X' | dd of="$out/update_tampered.exe" bs=1 seek="$offset" conv=notrunc status=none
openssl x509 -in "$tmp/signer.pem" -outform DER | sha256sum | cut -d' ' -f1 > "$out/signer.sha256"
