"""The build signs what it ships and pins what it signs: the installer and every program and
library of its payload carry an intact Authenticode signature, and the client inside that payload
pins (as its built-in update signer) exactly the certificate that signed the installer. Read from
the built files themselves, without Wine."""
import os
import shutil
import subprocess
import tempfile

import pytest

from authenticode import pinned_hashes, signature_der, signer_certificate_sha256
from harness import build_dir

PAYLOAD_PROGRAMS = ("tessaly.exe", "UnInstall.exe", "libweft.dll", "Telsdk.dll")


def _run(args):
    return subprocess.run(args, capture_output=True, text=True, timeout=120)


def _built(*parts):
    path = os.path.join(build_dir(), *parts)
    if not os.path.exists(path):
        pytest.skip("not built: %s" % path)
    return path


@pytest.fixture(scope="module")
def shipped():
    """The installer and the payload unpacked from inside it (7zz finds the 7z archive among
    the program's resources)."""
    installer = _built("setup_new", "src", "setup", "tessalysetup.exe")
    if shutil.which("7zz") is None:
        pytest.skip("7zz is missing")
    tmp = tempfile.mkdtemp(prefix="shipped")
    assert _run(["7zz", "x", "-y", "-t7z", "-o" + tmp, installer]).returncode == 0
    yield installer, os.path.join(tmp, "release")
    shutil.rmtree(tmp, ignore_errors=True)


def test_the_shipped_client_pins_the_installers_signer(shipped):
    installer, release = shipped
    signer = signer_certificate_sha256(installer)
    assert signer, "tessalysetup.exe carries no intact signature"
    assert pinned_hashes(os.path.join(release, "tessaly.exe")) == [signer]


def test_the_pin_is_the_one_the_build_reports(shipped):
    installer, _ = shipped
    with open(_built("signing", "signer.sha256")) as f:
        assert f.read().strip() == signer_certificate_sha256(installer)


@pytest.mark.parametrize("name", PAYLOAD_PROGRAMS)
def test_every_installed_program_is_signed_by_the_same_signer(shipped, name):
    installer, release = shipped
    signer = signer_certificate_sha256(installer)
    assert signer is not None, "tessalysetup.exe carries no intact signature"
    assert signer_certificate_sha256(os.path.join(release, name)) == signer


def test_a_changed_byte_breaks_the_signature(shipped, tmp_path):
    """The reading above tells an intact signature from a broken one."""
    installer, _ = shipped
    copy = tmp_path / "tessalysetup.exe"
    data = bytearray(open(installer, "rb").read())
    offset = data.index(b"DOS mode")
    data[offset] ^= 0x20
    copy.write_bytes(bytes(data))
    assert signer_certificate_sha256(str(copy)) is None


@pytest.mark.parametrize("extracted, der", [
    (b"\x30\x82\x00\x03abc", b"\x30\x82\x00\x03abc"),  # the signature alone (osslsigncode 2.9)
    # The whole WIN_CERTIFICATE, as Debian 12's osslsigncode 2.5 writes it: its length counts
    # the header and the signature, not the padding to 8 bytes that follows.
    ((15).to_bytes(4, "little") + b"\x00\x02\x02\x00" + b"\x30\x82\x00\x03abc" + b"\x00",
     b"\x30\x82\x00\x03abc"),
])
def test_the_signature_is_read_from_either_form_osslsigncode_extracts(extracted, der):
    assert signature_der(extracted) == der
