"""The ui framework's demo program: it shows its skinned window and ends by itself."""
import os
import shutil
import subprocess
import time

import pytest

from harness import build_dir

# The caption colour of the demo skin ("tessalyblue" in global.xml).
CAPTION_RGB = bytes([0x50, 0x92, 0xE1])


def _screen_rgb():
    """The whole display as raw RGB bytes and its size, or None without ImageMagick."""
    if shutil.which("import") is None or shutil.which("identify") is None:
        return None
    size = subprocess.run(["import", "-window", "root", "-format", "%w %h", "info:"],
                          capture_output=True, text=True, timeout=30).stdout.split()
    data = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"],
                          capture_output=True, timeout=30).stdout
    return data, int(size[0]), int(size[1])


def test_demo_window_shows_and_closes_itself():
    exe = os.path.join(build_dir(), "bin", "ui_demo.exe")
    if not os.path.exists(exe):
        pytest.skip("not built: %s" % exe)
    if not os.environ.get("DISPLAY"):
        pytest.skip("no display")
    assert os.path.exists(os.path.join(build_dir(), "bin", "themes", "default", "demo", "demo.xml"))
    proc = subprocess.Popen(["wine", exe, "/autoclose=8000"], cwd=os.path.dirname(exe),
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        screen = None
        caption_pixels = 0
        deadline = time.time() + 7
        while time.time() < deadline:
            time.sleep(0.5)
            screen = _screen_rgb()
            if screen is None:
                break
            data, _, _ = screen
            caption_pixels = data.count(CAPTION_RGB)
            if caption_pixels > 10000:
                break
        if screen is not None:
            # The 460 x 40 caption bar, less the text and the buttons' glyphs.
            assert caption_pixels > 10000
        assert proc.wait(timeout=30) == 0
    finally:
        if proc.poll() is None:
            proc.kill()
