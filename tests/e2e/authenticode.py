"""Authenticode signatures of built programs, read on the host with osslsigncode and openssl, and
the update signer a built client pins."""
import hashlib
import os
import re
import shutil
import subprocess
import tempfile

# A C string that is wholly 64 hexadecimal digits: how the pin sits in the client.
PIN = re.compile(rb"(?<=\x00)([0-9a-f]{64})(?=\x00)")


# The header of a PE file's WIN_CERTIFICATE: its length, revision 2.0 and type PKCS#7 (little-endian).
WIN_CERT_REVISION_AND_TYPE = b"\x00\x02\x02\x00"


def _run(args):
    return subprocess.run(args, capture_output=True, text=True, timeout=120)


def signature_der(extracted):
    """The DER PKCS#7 signature in what `osslsigncode extract-signature` wrote: Debian 12's
    osslsigncode 2.5 writes the whole WIN_CERTIFICATE (an 8-byte header, then the signature and
    its padding), later ones the signature alone."""
    if len(extracted) > 8 and extracted[4:8] == WIN_CERT_REVISION_AND_TYPE:
        return extracted[8:int.from_bytes(extracted[:4], "little")]
    return extracted


def signer_certificate_sha256(path):
    """The SHA-256 of the DER certificate that signed |path| (lower-case hexadecimal), or None
    when the file carries no signature or its content no longer matches the signed digest."""
    verify = _run(["osslsigncode", "verify", "-in", path]).stdout
    digests = re.findall(r"(Current|Calculated) message digest\s*:\s*([0-9A-F]+)", verify)
    if len(digests) < 2 or digests[0][1] != digests[1][1]:
        return None
    serial = re.search(r"Signer #0:.*?Serial : ([0-9A-F]+)", verify, re.S)
    tmp = tempfile.mkdtemp(prefix="signer")
    try:
        p7 = os.path.join(tmp, "signature.p7")
        if _run(["osslsigncode", "extract-signature", "-in", path, "-out", p7]).returncode:
            return None
        with open(p7, "rb") as f:
            der = signature_der(f.read())
        with open(p7, "wb") as f:
            f.write(der)
        pem = _run(["openssl", "pkcs7", "-inform", "DER", "-in", p7, "-print_certs"]).stdout
        for block in re.findall(r"-----BEGIN CERTIFICATE-----.*?-----END CERTIFICATE-----",
                                pem, re.S):
            cert = os.path.join(tmp, "cert.pem")
            with open(cert, "w") as f:
                f.write(block + "\n")
            cert_serial = _run(["openssl", "x509", "-in", cert, "-noout", "-serial"]).stdout
            if serial and cert_serial.strip().split("=")[-1].lstrip("0") != \
                    serial.group(1).lstrip("0"):
                continue
            der = subprocess.run(["openssl", "x509", "-in", cert, "-outform", "DER"],
                                 capture_output=True, timeout=60).stdout
            return hashlib.sha256(der).hexdigest()
        return None
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def pinned_hashes(client):
    """Every C string of 64 hexadecimal digits in the program |client|: its update signer pin
    (empty when it pins none)."""
    with open(client, "rb") as f:
        return [m.decode() for m in PIN.findall(f.read())]
