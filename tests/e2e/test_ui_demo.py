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


# Colours of the controls page: the selected list row, the tree/list borders and the progress
# fill ("list_item_selected", "combobox_border", "bk_progress_progress" in global.xml).
SELECTED_ROW_RGB = bytes([0xE3, 0xEE, 0xFB])
BORDER_RGB = bytes([0xD5, 0xDB, 0xE3])


def test_controls_page_shows_every_control():
    exe = os.path.join(build_dir(), "bin", "ui_demo.exe")
    if not os.path.exists(exe):
        pytest.skip("not built: %s" % exe)
    if not os.environ.get("DISPLAY"):
        pytest.skip("no display")
    if shutil.which("import") is None:
        pytest.skip("no ImageMagick")
    proc = subprocess.Popen(["wine", exe, "/page=controls", "/autoclose=8000"],
                            cwd=os.path.dirname(exe), stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        counts = {}
        deadline = time.time() + 7
        while time.time() < deadline:
            time.sleep(0.5)
            data, _, _ = _screen_rgb()
            counts = {"caption": data.count(CAPTION_RGB), "row": data.count(SELECTED_ROW_RGB),
                      "border": data.count(BORDER_RGB)}
            if counts["caption"] > 10000 and counts["row"] > 3000 and counts["border"] > 1500:
                break
        # The screen as a person sees it, kept beside the build for looking at.
        subprocess.run(["import", "-window", "root",
                        os.path.join(build_dir(), "ui_demo_controls.png")], timeout=30)
        # The caption and the progress fill, the selected list row (about 196 x 30), and the
        # one-pixel borders of the list, tree, edits, combo and tab page.
        assert counts["caption"] > 10000, counts
        assert counts["row"] > 3000, counts
        assert counts["border"] > 1500, counts
        assert proc.wait(timeout=30) == 0
    finally:
        if proc.poll() is None:
            proc.kill()
