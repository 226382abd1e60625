#!/usr/bin/env bash
# Signs one Windows program or library in place with Authenticode (cmake/code_signing.cmake):
#   sign_file.sh --cert CERT.pem --key KEY.pem [--pass-file FILE] [--development] FILE
# A file that already carries a signature is signed afresh from its unsigned content.
set -euo pipefail
cert= key= pass= development=
while [ $# -gt 1 ]; do
  case $1 in
    --cert) cert=$2; shift 2 ;;
    --key) key=$2; shift 2 ;;
    --pass-file) pass=$2; shift 2 ;;
    --development) development=1; shift ;;
    *) break ;;
  esac
done
file=${1:?sign_file.sh: no file to sign}
[ -n "$cert" ] && [ -n "$key" ] || { echo "sign_file.sh: --cert and --key are needed" >&2; exit 2; }
tmp=$file.signing
rm -f "$tmp" "$tmp.unsigned" "$tmp.p7"
trap 'rm -f "$tmp" "$tmp.unsigned" "$tmp.p7"' EXIT
input=$file
if osslsigncode extract-signature -in "$file" -out "$tmp.p7" >/dev/null 2>&1; then
  osslsigncode remove-signature -in "$file" -out "$tmp.unsigned" >/dev/null
  input=$tmp.unsigned
fi
args=(sign -certs "$cert" -key "$key" -n "CorvaneTessaly" -h sha256 -in "$input" -out "$tmp")
[ -z "$pass" ] || args+=(-readpass "$pass")
if ! out=$(osslsigncode "${args[@]}" 2>&1); then
  echo "sign_file.sh: osslsigncode could not sign $file:" >&2
  echo "$out" >&2
  exit 1
fi
mv -f "$tmp" "$file"
if [ -n "$development" ]; then
  echo "Signed $(basename "$file") with this build folder's development certificate (not for release)"
fi
