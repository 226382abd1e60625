"""Run by scripts/test.sh with pytest-xdist: worker N takes test slot N (scripts/session.sh's
start_slots), a virtual screen and a Wine prefix with a wineserver of its own, so whole programs
of different test files never share a desktop, a screen or a prefix's registry."""
import os


def pytest_configure(config):
    worker = os.environ.get("PYTEST_XDIST_WORKER", "")
    slots = os.environ.get("TESSALY_SLOT_DIR")
    if not (worker.startswith("gw") and slots):
        return
    with open(os.path.join(slots, "%d.env" % int(worker[2:])), encoding="utf-8") as f:
        for line in f.read().splitlines():  # NAME=value
            name, _, value = line.partition("=")
            os.environ[name] = value
