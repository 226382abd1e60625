"""run.sh's demo on a virtual screen of its own: stopped by Ctrl+C (SIGINT to the whole process
group, as a terminal sends it) or by a kill of the script (SIGTERM) once the demo site is loaded,
it leaves no process of the run behind: no Wine program, wineserver, Xvfb, demo server or
screenshot loop."""
import os
import signal
import subprocess
import threading
import time

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LOADED = "demo: the demo site is loaded:"


def _build():
    return os.environ.get("TESSALY_BUILD_DIR") or os.path.join(ROOT, "build")


def _run_processes(session, prefix):
    """The processes of a run: those of its session, and any Wine process of its prefix (one
    that left the session would still be the run's)."""
    found = []
    mark = ("WINEPREFIX=" + prefix).encode()
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open("/proc/%s/stat" % entry, "rb") as f:
                fields = f.read().rsplit(b")", 1)[1].split()
            if fields[0] in (b"Z", b"X"):
                continue
            with open("/proc/%s/environ" % entry, "rb") as f:
                in_prefix = mark in f.read().split(b"\0")
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                command = f.read().replace(b"\0", b" ").decode("utf-8", "replace")
        except OSError:
            continue
        if int(fields[3]) == session or in_prefix:  # fields[3]: the session id
            found.append("%s %s" % (entry, command.strip()))
    return found


@pytest.mark.parametrize("stop", ["ctrl-c", "kill"])
def test_a_stopped_demo_run_leaves_no_process_behind(stop):
    build = _build()
    if not os.path.exists(os.path.join(build, "bin", "tessaly.exe")):
        pytest.skip("the client is not built")
    env = {"PATH": os.environ["PATH"], "HOME": os.environ.get("HOME", "/root"),
           "BUILD_DIR": build}
    proc = subprocess.Popen([os.path.join(ROOT, "scripts", "run.sh")], cwd=ROOT, env=env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, start_new_session=True)
    lines = []
    reader = threading.Thread(target=lambda: lines.extend(proc.stdout), daemon=True)
    reader.start()
    prefix = os.path.join(build, "run-wineprefix")
    try:
        # The demo site loaded, and the first screenshot of the screen saved: the screenshot loop
        # is in its pause between two.
        shot = os.path.join(build, "run-screen.png")
        deadline = time.time() + 300  # a first run makes its prefix
        while not (any(line.startswith(LOADED) for line in lines) and os.path.exists(shot)):
            assert proc.poll() is None and time.time() < deadline, "".join(lines)
            time.sleep(0.2)
        time.sleep(0.5)
        assert _run_processes(proc.pid, prefix), "no process of the run seen while it runs"
        if stop == "ctrl-c":
            os.killpg(proc.pid, signal.SIGINT)
        else:
            proc.send_signal(signal.SIGTERM)
        assert proc.wait(30) != 0
    finally:
        if proc.poll() is None:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait(10)
    # What the run started has ended by the time the script has; Wine's processes may take a
    # moment after their server.
    deadline = time.time() + 2
    while _run_processes(proc.pid, prefix) and time.time() < deadline:
        time.sleep(0.2)
    assert _run_processes(proc.pid, prefix) == [], "".join(lines)
