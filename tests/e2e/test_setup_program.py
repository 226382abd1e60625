"""The installer as a whole program under Wine: an update installs with no input."""
import os
import shutil
import subprocess
import tempfile
import time

import pytest

from harness import build_dir

PRODUCT_KEY = r"HKLM\Software\Corvane\Tessaly"


def _setup_exe():
    exe = os.path.join(build_dir(), "setup_new", "src", "setup", "tessalysetup.exe")
    if not os.path.exists(exe):
        pytest.skip("not built: %s" % exe)
    if not os.environ.get("DISPLAY"):
        pytest.skip("no display")
    return exe


def _reg(*args):
    """`wine reg` in the 32-bit view the shipped installer writes."""
    return subprocess.run(["wine", "reg", *args, "/reg:32"], capture_output=True, text=True,
                          timeout=60)


def _windows_path(path):
    return subprocess.run(["winepath", "-w", path], capture_output=True, text=True,
                          timeout=30).stdout.strip()


def _log_text():
    out = subprocess.run(["wine", "cmd", "/c", "echo", "%LOCALAPPDATA%"], capture_output=True,
                         text=True, timeout=30).stdout.strip()
    unix = subprocess.run(["winepath", "-u", out], capture_output=True, text=True,
                          timeout=30).stdout.strip()
    path = os.path.join(unix, "Corvane", "Tessaly", "setup_log.txt")
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def _screenshot(name):
    if shutil.which("import") is None:
        return
    out = os.path.join(build_dir(), "screenshots")
    os.makedirs(out, exist_ok=True)
    subprocess.run(["import", "-window", "root", os.path.join(out, name)], timeout=30)


def test_update_installs_into_the_earlier_folder_without_input():
    exe = _setup_exe()
    target = tempfile.mkdtemp(prefix="tessaly_install_")
    folder = _windows_path(target) + "\\"
    # An earlier installation recorded in the registry: an update installs over it.
    assert _reg("add", PRODUCT_KEY, "/v", "install_dir", "/d", folder, "/f").returncode == 0
    try:
        proc = subprocess.Popen(["wine", exe, "/TESSALY-UPDATE=true"], cwd=os.path.dirname(exe),
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        time.sleep(3)
        _screenshot("setup_progress.png")
        assert proc.wait(timeout=120) == 0
        # The payload under the product folder, the product key naming it.
        installed = os.path.join(target, "orbanel")
        assert os.path.isfile(os.path.join(installed, "themes", "default", "global.xml"))
        query = _reg("query", PRODUCT_KEY, "/v", "install_dir")
        assert "orbanel" in query.stdout
        assert _reg("query", PRODUCT_KEY, "/v", "version").returncode == 0
        log = _log_text()
        for line in ("------- start setup -------", "DelFile end", "Everything is Ok",
                     "CreateLink end", "WriteRegList end", "app: leave message loop"):
            assert line in log
    finally:
        _reg("delete", PRODUCT_KEY, "/f")
        shutil.rmtree(target, ignore_errors=True)
