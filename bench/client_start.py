"""The client's start, timed: `tessaly.exe` started to its main window shown, against a bare Win32
program (bare_window.exe) started the same way that shows one window, in turns in the same run;
and the private memory of each once settled. The client starts on a saved domain served by the
test harness's FakeServer, from a fresh program folder of the whole-program tests.

Run by client_start_bench.sh (BUILD_DIR and the Wine environment set). START_BENCH_RUNS sets the
number of starts of each (default 5).
"""
import os
import re
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

from client_env import ProgramFolder  # noqa: E402
from harness import FakeServer, build_dir, windows_path  # noqa: E402

RUNS = int(os.environ.get("START_BENCH_RUNS", "5"))
# After the window shows: time for the client to load its site before its memory is read.
SETTLE_MS = 4000


def timed_start(window_class, exe, env=None):
    timer = os.path.join(build_dir(), "bench", "start_timer.exe")
    penv = dict(os.environ)
    penv.update(env or {})
    out = subprocess.run(["wine", timer, window_class, str(SETTLE_MS), windows_path(exe)],
                         env=penv, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                         timeout=120)
    m = re.search(r"shown_ms=([0-9.]+) private_mb=([0-9.]+) working_set_mb=([0-9.]+)", out.stdout)
    if not m:
        raise SystemExit("client_start: %s gave no figures: %s" % (exe, out.stderr[-2000:]))
    return float(m.group(1)), float(m.group(2)), float(m.group(3))


def main():
    bare = os.path.join(build_dir(), "bench", "bare_window.exe")
    server = FakeServer()
    server.add("/", "<html><head><title>Work</title></head><body>Work</body></html>")
    folder = ProgramFolder()
    folder.domain(server.url("").rstrip("/"))
    folder.settings({"minTray": 0})
    runs = {"bare": [], "client": []}
    try:
        timed_start("BareWindow", bare)  # the first start of each fills Wine's caches
        timed_start("CefBrowserWindow", folder.exe, folder.env())
        for _ in range(RUNS):
            runs["bare"].append(timed_start("BareWindow", bare))
            runs["client"].append(timed_start("CefBrowserWindow", folder.exe, folder.env()))
    finally:
        folder.close()
        server.close()
    print("client_start: %d starts each, in turns (started by the same timer under Wine)" % RUNS)
    print("  %-34s %9s %9s %11s %11s" % ("", "median ms", "best ms", "private MB", "working MB"))
    medians = {}
    for name, label in (("bare", "bare Win32 program, one window"),
                        ("client", "tessaly.exe, main window")):
        shown = [r[0] for r in runs[name]]
        private = statistics.median(r[1] for r in runs[name])
        working = statistics.median(r[2] for r in runs[name])
        medians[name] = statistics.median(shown)
        print("  %-34s %9.1f %9.1f %11.1f %11.1f"
              % (label, medians[name], min(shown), private, working))
    print("  window shown, client / bare       %9.2f   (goal <= 1.50)"
          % (medians["client"] / medians["bare"]))


if __name__ == "__main__":
    main()
