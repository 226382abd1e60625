"""The build's code signing (cmake/code_signing.cmake, cmake/sign_file.sh): which certificate signs
and what the client pins, for a release certificate, a development one and a wrong setting; and
the signing of one program. Each run configures a small project of its own in a temporary
folder, so the real build folder is not touched."""
import hashlib
import os
import shutil
import subprocess

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PROJECT = """cmake_minimum_required(VERSION 3.25)
project(signing_probe NONE)
include(%s/cmake/code_signing.cmake)
""" % ROOT


def _configure(tmp_path, *options):
    source = tmp_path / "src"
    source.mkdir(exist_ok=True)
    (source / "CMakeLists.txt").write_text(PROJECT)
    proc = subprocess.run(["cmake", "-S", str(source), "-B", str(tmp_path / "build"), *options],
                          capture_output=True, text=True, timeout=120)
    return proc.returncode, proc.stdout + proc.stderr


def _pin(tmp_path):
    header = (tmp_path / "build" / "generated" / "app" / "utils" / "update_signer.h").read_text()
    return header.split('TESSALY_UPDATE_SIGNER_SHA256 "', 1)[1].split('"', 1)[0]


def _cert_sha256(pem):
    der = subprocess.run(["openssl", "x509", "-in", str(pem), "-outform", "DER"],
                         capture_output=True, check=True, timeout=60).stdout
    return hashlib.sha256(der).hexdigest()


def _make_cert(folder, name):
    cert, key = folder / (name + ".pem"), folder / (name + ".key")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=" + name, "-addext", "extendedKeyUsage=codeSigning",
                    "-keyout", str(key), "-out", str(cert)],
                   check=True, capture_output=True, timeout=60)
    return cert, key


@pytest.fixture(autouse=True)
def _tools():
    for tool in ("cmake", "openssl", "osslsigncode"):
        if shutil.which(tool) is None:
            pytest.skip("%s is missing" % tool)


def test_without_a_certificate_a_development_one_is_made_once_and_pinned(tmp_path):
    rc, out = _configure(tmp_path)
    assert rc == 0, out
    assert "made a development certificate" in out and "Not for release" in out
    cert = tmp_path / "build" / "signing" / "development_cert.pem"
    pin = _pin(tmp_path)
    assert pin == _cert_sha256(cert)
    assert (tmp_path / "build" / "signing" / "signer.sha256").read_text().strip() == pin
    rc, out = _configure(tmp_path)
    assert rc == 0, out
    assert "signing with this build folder's development certificate" in out
    assert _pin(tmp_path) == pin, "the folder keeps its certificate"


def test_a_release_certificate_signs_and_is_pinned(tmp_path):
    cert, key = _make_cert(tmp_path, "Release")
    rc, out = _configure(tmp_path, "-DTESSALY_SIGN_CERT=%s" % cert, "-DTESSALY_SIGN_KEY=%s" % key)
    assert rc == 0, out
    assert "development" not in out
    assert _pin(tmp_path) == _cert_sha256(cert)
    assert not (tmp_path / "build" / "signing" / "development_cert.pem").exists()


@pytest.mark.parametrize("given, named", [
    ("cert_only", "TESSALY_SIGN_KEY"),
    ("missing_key_file", "TESSALY_SIGN_KEY"),
    ("not_a_certificate", "holds no readable PEM certificate"),
])
def test_a_wrong_release_setting_stops_the_configure(tmp_path, given, named):
    cert, key = _make_cert(tmp_path, "Release")
    options = {"cert_only": ["-DTESSALY_SIGN_CERT=%s" % cert],
               "missing_key_file": ["-DTESSALY_SIGN_CERT=%s" % cert,
                                    "-DTESSALY_SIGN_KEY=%s" % (tmp_path / "none.key")],
               "not_a_certificate": ["-DTESSALY_SIGN_CERT=%s" % key,
                                     "-DTESSALY_SIGN_KEY=%s" % key]}[given]
    rc, out = _configure(tmp_path, *options)
    assert rc != 0
    assert named in out


def _signers(exe):
    out = subprocess.run(["osslsigncode", "verify", "-in", str(exe)], capture_output=True,
                         text=True, timeout=60).stdout
    return out.count("Signature Index"), [l.split(":", 1)[1].strip() for l in out.splitlines()
                                          if l.strip().startswith("Subject:")][:1]


def test_sign_file_signs_in_place_and_signs_a_signed_file_afresh(tmp_path):
    compiler = shutil.which("x86_64-w64-mingw32-gcc")
    if compiler is None:
        pytest.skip("no MinGW compiler")
    source = tmp_path / "p.c"
    source.write_text("int main(void) { return 0; }\n")
    exe = tmp_path / "p.exe"
    subprocess.run([compiler, str(source), "-o", str(exe)], check=True, timeout=120)
    sign = os.path.join(ROOT, "cmake", "sign_file.sh")
    for name in ("First", "Second"):
        cert, key = _make_cert(tmp_path, name)
        proc = subprocess.run([sign, "--cert", str(cert), "--key", str(key), "--development",
                               str(exe)], capture_output=True, text=True, timeout=60)
        assert proc.returncode == 0, proc.stderr
        assert "development certificate" in proc.stdout
        assert _signers(exe) == (1, ["/CN=" + name])
    assert sorted(os.listdir(tmp_path)) == sorted(
        ["p.c", "p.exe", "First.pem", "First.key", "Second.pem", "Second.key"])
