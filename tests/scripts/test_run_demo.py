"""run.sh's demo on a virtual screen of its own: stopped by Ctrl+C (SIGINT to the whole process
group, as a terminal sends it) or by a kill of the script (SIGTERM) once the demo site is loaded,
it leaves no process of the run behind: no Wine program, wineserver, Xvfb, demo server or
screenshot loop. A second run of the same build folder waits for the first one's end; with
--no-demo it is a first start again (the demo's saved domain gone, the domain window open)."""
import glob
import os
import signal
import subprocess
import threading
import time

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LOADED = "demo: the demo site is loaded:"
WAITING = "run: another run.sh of"


USER_DATA = os.path.join("drive_c", "users", "*", "AppData", "Local", "Corvane", "Tessaly")
DOMAIN_WINDOW = "Domain wnd get cached data"


def _log_count(prefix, text):
    """How often the client's log in the run's prefix says |text|."""
    count = 0
    for log in glob.glob(os.path.join(prefix, USER_DATA, "tessaly_log.txt")):
        with open(log, encoding="utf-8", errors="replace") as f:
            count += f.read().count(text)
    return count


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


class Run:
    """run.sh started as from a terminal of its own (a session and process group), no DISPLAY."""

    def __init__(self, build, args=()):
        env = {"PATH": os.environ["PATH"], "HOME": os.environ.get("HOME", "/root"),
               "BUILD_DIR": build}
        self.proc = subprocess.Popen([os.path.join(ROOT, "scripts", "run.sh"), *args], cwd=ROOT,
                                     env=env,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, text=True, start_new_session=True)
        self.lines = []
        threading.Thread(target=lambda: self.lines.extend(self.proc.stdout), daemon=True).start()

    def wait_line(self, start, also=lambda: True, timeout=300):  # a first run makes its prefix
        deadline = time.time() + timeout
        while not (any(line.startswith(start) for line in self.lines) and also()):
            assert self.proc.poll() is None and time.time() < deadline, "".join(self.lines)
            time.sleep(0.2)

    def end(self):
        """After a failure: the run's own ending first (it ends its Wine programs through their
        server), then whatever is left of its process group."""
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(30)
            except subprocess.TimeoutExpired:
                pass
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.proc.wait(10)


@pytest.mark.parametrize("stop", ["ctrl-c", "kill"])
def test_a_stopped_demo_run_leaves_no_process_behind(stop):
    build = _build()
    if not os.path.exists(os.path.join(build, "bin", "tessaly.exe")):
        pytest.skip("the client is not built")
    prefix = os.path.join(build, "run-wineprefix")
    shot = os.path.join(build, "run-screen.png")
    runs = [Run(build)]
    try:
        # The demo site loaded, and the first screenshot of the screen saved: the screenshot loop
        # is in its pause between two.
        runs[0].wait_line(LOADED, also=lambda: os.path.exists(shot))
        time.sleep(0.5)
        assert _run_processes(runs[0].proc.pid, prefix), "no process of the run seen while it runs"
        if stop == "kill":
            # A second run of this build folder waits, and goes on once the first has ended:
            # without the demo, as a first start.
            opened = _log_count(prefix, DOMAIN_WINDOW)
            runs.append(Run(build, ["--no-demo"]))
            runs[1].wait_line(WAITING, timeout=60)
            runs[0].proc.send_signal(signal.SIGTERM)
            assert runs[0].proc.wait(30) != 0
            runs[1].wait_line("run: starting bin/tessaly.exe on display",
                              also=lambda: _log_count(prefix, DOMAIN_WINDOW) > opened)
            assert not glob.glob(os.path.join(prefix, USER_DATA, "domain_cof"))
            runs[1].proc.send_signal(signal.SIGTERM)
        else:
            os.killpg(runs[0].proc.pid, signal.SIGINT)
        assert runs[-1].proc.wait(30) != 0
    finally:
        for run in runs:
            run.end()
    # What a run started has ended by the time its script has; Wine's processes may take a
    # moment after their server.
    deadline = time.time() + 2
    left = lambda: [p for run in runs for p in _run_processes(run.proc.pid, prefix)]  # noqa: E731
    while left() and time.time() < deadline:
        time.sleep(0.2)
    assert left() == [], "".join(runs[-1].lines)
