"""The scripts under a bare login: no LANG, no DISPLAY, nothing but PATH and HOME (`env -i`), as
on a fresh Debian root. Wine must still create files with Chinese and Cyrillic names (it maps
them through the locale's character set), and run.sh keeps the client apart from the tests: a
Wine prefix of its own, and a first screenshot that shows the client's window."""
import glob
import os
import signal
import subprocess
import tempfile
import time

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NAME = "\u540d\u5b57_\u0418\u043c\u044f.txt"  # Chinese and Cyrillic
SCRIPTS_STARTING_WINE = ("test.sh", "run.sh", "bench.sh", "fuzz.sh", "wine-run.sh",
                         "wine-prefix.sh")


def _build():
    return os.environ.get("TESSALY_BUILD_DIR") or os.path.join(ROOT, "build")


def _bare_env(**more):
    env = {"PATH": "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin",
           "HOME": os.environ.get("HOME", "/root")}
    env.update(more)
    return env


def _needs_prefix():
    if not os.path.exists(os.path.join(_build(), "wineprefix", ".tessaly-ready")):
        pytest.skip("the build's Wine prefix is not made (scripts/wine-prefix.sh)")


def test_every_script_that_starts_wine_takes_the_shared_environment():
    # The locale is set in one place; a script that started Wine without it would lose it.
    for script in SCRIPTS_STARTING_WINE:
        with open(os.path.join(ROOT, "scripts", script), encoding="utf-8") as f:
            text = f.read()
        assert "wine-env.sh" in text, script


def test_wine_makes_non_ascii_file_names_without_lang():
    _needs_prefix()
    folder = tempfile.mkdtemp(prefix="tessaly-lang-")
    target = "Z:" + os.path.join(folder, NAME).replace("/", "\\")
    proc = subprocess.run(
        ["bash", "-c", '. scripts/wine-env.sh && wine cmd /c "echo made>$0"', target],
        cwd=ROOT, env=_bare_env(BUILD_DIR=_build()), stdin=subprocess.DEVNULL,
        capture_output=True, text=True, timeout=120)
    assert os.listdir(folder) == [NAME], (proc.stdout, proc.stderr)


def test_a_test_program_makes_non_ascii_file_names_without_lang():
    # CTest's road: its emulator script starts the program, here with no LANG at all.
    _needs_prefix()
    exe = os.path.join(_build(), "tests", "app", "app_clipboard_test.exe")
    if not os.path.exists(exe):
        pytest.skip("not built: %s" % exe)
    env = _bare_env()
    if os.environ.get("DISPLAY"):
        env["DISPLAY"] = os.environ["DISPLAY"]
    proc = subprocess.run([os.path.join(ROOT, "scripts", "wine-run.sh"), exe, "--gtest_color=no"],
                          cwd=os.path.dirname(exe), env=env, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=300)
    assert proc.returncode == 0, proc.stdout[-3000:]


def _brightest(png):
    out = subprocess.run(["convert", png, "-format", "%[fx:maxima]", "info:"],
                         capture_output=True, text=True, timeout=60).stdout
    return float(out or 0)


def test_run_without_lang_or_display_has_its_own_prefix_and_a_first_screenshot_of_the_client():
    build = _build()
    if not os.path.exists(os.path.join(build, "bin", "tessaly.exe")):
        pytest.skip("the client is not built")
    shot = os.path.join(build, "run-screen.png")
    if os.path.exists(shot):
        os.remove(shot)
    proc = subprocess.Popen([os.path.join(ROOT, "scripts", "run.sh")], cwd=ROOT,
                            env=_bare_env(BUILD_DIR=build), stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    try:
        end = time.time() + 600  # a first run makes its prefix (minutes on a busy machine)
        while not os.path.exists(shot) and proc.poll() is None and time.time() < end:
            time.sleep(1)
        assert os.path.exists(shot), "no screenshot; run.sh printed:\n%s" % (
            proc.stdout.read() if proc.poll() is not None else "(still running)")
        # The very first one shows the client's window, not the black screen before it.
        assert _brightest(shot) > 0.2, "the first screenshot is black"
        logs = glob.glob(os.path.join(build, "run-wineprefix", "drive_c", "users", "*", "AppData",
                                      "Local", "Corvane", "Tessaly", "tessaly_log.txt"))
        deadline = time.time() + 60
        while not logs and time.time() < deadline:
            time.sleep(1)
            logs = glob.glob(os.path.join(build, "run-wineprefix", "drive_c", "users", "*",
                                          "AppData", "Local", "Corvane", "Tessaly",
                                          "tessaly_log.txt"))
        assert logs, "the client's log is not in run.sh's own prefix"
    finally:
        proc.send_signal(signal.SIGTERM)
        try:
            out, _ = proc.communicate(timeout=60)
        except subprocess.TimeoutExpired:
            proc.kill()
            out, _ = proc.communicate()
    assert "run: starting bin/tessaly.exe" in out, out
