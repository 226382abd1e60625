"""The product's whole life on a fresh Wine prefix: install (update mode, no input), the client
run, then the uninstaller twice - keeping the user's data, and after a second install removing
it - and what each leaves behind.

The uninstaller restarts itself from a copy under the local application-data folder; that copy
owns the window, so the window is driven from outside by setup_window_poke.exe and the end is
seen by the window going away. Screens a person sees are saved under <build>/screenshots/."""
import os
import shutil
import subprocess
import tempfile
import time

import pytest

from harness import build_dir, screenshot
from installed_client import remove_loopback_conf, seed_loopback_conf

PRODUCT_KEY = r"HKLM\Software\Corvane\Tessaly"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\CorvaneTessaly"
APP_PATHS_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\tessaly.exe"
UNINSTALL_SKIN = (480, 340)
MSGBOX_SKIN = (350, 180)
KEEP_DATA_BOX = (60, 294)
UNINSTALL_BUTTON = (304, 294)
DONE_BUTTON = (240, 294)
RETRY_BUTTON = (294, 149)
FONT_REG = ('\ufeffWindows Registry Editor Version 5.00\r\n\r\n'
            '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]'
            '\r\n"微软雅黑"="WenQuanYi Micro Hei"\r\n"Microsoft YaHei"="WenQuanYi Micro Hei"\r\n')


def _built(*parts):
    path = os.path.join(build_dir(), *parts)
    if not os.path.exists(path):
        pytest.skip("not built: %s" % path)
    return path


class Prefix:
    """A Wine prefix of this test's own, and the calls that run in it."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="tessaly_life_")
        self.env = dict(os.environ, WINEPREFIX=self.root, WINEDEBUG="-all")

    def run(self, args, timeout=120):
        return subprocess.run(["wine", *args], capture_output=True, text=True, timeout=timeout,
                              env=self.env)

    def start(self, exe, *args):
        return subprocess.Popen(["wine", exe, *args], cwd=os.path.dirname(exe), env=self.env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    def reg(self, *args):
        return self.run(["reg", *args, "/reg:32"])

    def unix(self, windows_path):
        return subprocess.run(["winepath", "-u", windows_path], capture_output=True, text=True,
                              timeout=30, env=self.env).stdout.strip()

    def windows(self, path):
        return subprocess.run(["winepath", "-w", path], capture_output=True, text=True,
                              timeout=30, env=self.env).stdout.strip()

    def poke(self, *args, timeout=60):
        exe = _built("tests", "setup", "setup_window_poke.exe")
        return self.run([exe, *map(str, args)], timeout=timeout).returncode

    def local_app_data(self):
        return self.unix(self.run(["cmd", "/c", "echo", "%LOCALAPPDATA%"]).stdout.strip())

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=60)
        shutil.rmtree(self.root, ignore_errors=True)


@pytest.fixture(scope="module")
def prefix():
    if not os.environ.get("DISPLAY"):
        pytest.skip("no display")
    _built("setup_new", "src", "setup", "tessalysetup.exe")
    p = Prefix()
    assert p.run(["wineboot", "-i"], timeout=300).returncode == 0
    # The new prefix needs the CJK font mapping for the screenshots again.
    reg = os.path.join(p.root, "fonts.reg")
    with open(reg, "wb") as f:
        f.write(FONT_REG.encode("utf-16-le"))
    p.run(["regedit", "/S", p.windows(reg)])
    yield p
    p.close()


@pytest.fixture(scope="module")
def state():
    return {}


def _user_data_text(prefix, name):
    """A text file of the user-data folder ("" while there is none)."""
    path = os.path.join(prefix.local_app_data(), "Corvane", "Tessaly", name)
    if not os.path.exists(path):
        return ""
    with open(path, encoding="utf-8-sig", errors="replace") as f:
        return f.read()


def _log(prefix):
    return _user_data_text(prefix, "setup_log.txt")


def _client_log(prefix):
    return _user_data_text(prefix, "tessaly_log.txt")


def _shortcuts(prefix):
    found = []
    for folder, _, files in os.walk(os.path.join(prefix.root, "drive_c")):
        if "drive_c/windows" not in folder:
            found += [f for f in files if f.endswith("CorvaneTessaly.lnk")]
    return sorted(found)


def _left(folder):
    """Whatever is still in |folder| (relative paths), for the failure message."""
    return [os.path.relpath(os.path.join(d, f), folder)
            for d, _, files in os.walk(folder) for f in files] or os.path.exists(folder)


def _install(prefix):
    """Installs in update mode; the client the installer starts finds the loopback settings
    seeded into the default folder first, and is ended afterwards."""
    default = os.path.join(prefix.root, "drive_c", "Program Files (x86)", "Corvane", "Tessaly",
                           "orbanel")
    seed_loopback_conf(default)
    setup = _built("setup_new", "src", "setup", "tessalysetup.exe")
    proc = prefix.start(setup, "/tessaly-update=true")
    assert proc.wait(timeout=300) == 0
    out = prefix.reg("query", PRODUCT_KEY, "/v", "install_dir").stdout
    line = [l for l in out.splitlines() if "install_dir" in l][0]
    folder = line.split("REG_SZ", 1)[1].strip()
    folder_unix = prefix.unix(folder)
    if os.path.exists(os.path.join(folder_unix, "tessaly.exe")):
        time.sleep(5)
        prefix.run(["taskkill", "/f", "/im", "tessaly.exe"])
    remove_loopback_conf(default)
    return folder, folder_unix


def _uninstall(prefix, folder_unix, keep_data, screenshots):
    """Starts the installed uninstaller and drives its copy's window to the end. With
    screenshots, a client runs first: the uninstaller waits until it is gone and Retry pressed."""
    client = None
    if screenshots:
        client = prefix.start(_built("tests", "setup", "dummy_client", "tessaly.exe"), "/wait")
        time.sleep(1.5)
    first = prefix.start(os.path.join(folder_unix, "UnInstall.exe"))
    assert first.wait(timeout=60) == 0, "the first process only copies and starts the copy"
    if client is not None:
        assert prefix.poke("wait", "MsgForm", 30000) == 0
        screenshot("uninstall_client_running.png")
        assert client.poll() is None, "the uninstaller never ends the client itself"
        client.kill()
        client.wait(timeout=30)
        prefix.run(["taskkill", "/f", "/im", "tessaly.exe"])
        time.sleep(1)
        assert prefix.poke("click", "MsgForm", *MSGBOX_SKIN, *RETRY_BUTTON) == 0
    assert prefix.poke("wait", "SetupForm", 30000) == 0
    if screenshots:
        screenshot("uninstall_confirm.png")
    if not keep_data:
        assert prefix.poke("click", "SetupForm", *UNINSTALL_SKIN, *KEEP_DATA_BOX) == 0
    assert prefix.poke("click", "SetupForm", *UNINSTALL_SKIN, *UNINSTALL_BUTTON) == 0
    # The registry is the last step; the finished page follows it.
    deadline = time.time() + 120
    while prefix.reg("query", PRODUCT_KEY).returncode == 0 and time.time() < deadline:
        time.sleep(0.5)
    time.sleep(1.5)
    if screenshots:
        screenshot("uninstall_finished.png")
    assert prefix.poke("click", "SetupForm", *UNINSTALL_SKIN, *DONE_BUTTON) == 0
    assert prefix.poke("gone", "SetupForm", 30000) == 0


def test_install(prefix, state):
    folder, folder_unix = _install(prefix)
    state["folder"], state["folder_unix"] = folder, folder_unix
    assert folder.lower().endswith("\\orbanel\\")
    for name in ("UnInstall.exe", os.path.join("themes", "default", "global.xml")):
        assert os.path.isfile(os.path.join(folder_unix, name)), name
    uninstall = prefix.reg("query", UNINSTALL_KEY, "/v", "UninstallString").stdout
    assert folder.lower() + "uninstall.exe" in uninstall.lower()
    assert prefix.reg("query", APP_PATHS_KEY).returncode == 0
    names = _shortcuts(prefix)
    assert names.count("CorvaneTessaly.lnk") == 2, names
    assert "卸载CorvaneTessaly.lnk" in names
    log = _log(prefix)
    for line in ("------- start setup -------", "Everything is Ok", "CreateLink end",
                 "WriteRegList end", "app: leave message loop"):
        assert line in log
    errors = [line for line in log.splitlines() if "LV_ERR" in line]
    assert not errors, "a clean install logs no error:\n" + "\n".join(errors)


def test_client_runs(prefix, state):
    client = os.path.join(state["folder_unix"], "tessaly.exe")
    shipped = ("tessaly.exe", "libweft.dll", "Telsdk.dll", os.path.join("res", "web", "html"))
    for name in shipped:
        assert os.path.exists(os.path.join(state["folder_unix"], name)), name
    seed_loopback_conf(state["folder_unix"])
    # The installer's own start of the client logged before: only this run's lines count.
    before = len(_client_log(prefix))
    proc = prefix.start(client)
    try:
        deadline = time.time() + 30
        while "app: run message loop" not in _client_log(prefix)[before:]:
            assert time.time() < deadline, "the installed client never reached its message loop"
            assert proc.poll() is None, "the installed client ended at start"
            time.sleep(0.5)
        time.sleep(3)
        assert proc.poll() is None, "the client keeps running"
        screenshot("installed_client.png")
    finally:
        proc.kill()
        proc.wait(timeout=30)
        prefix.run(["taskkill", "/f", "/im", "tessaly.exe"])
        remove_loopback_conf(state["folder_unix"])


def _mark_read_only(folder_unix):
    """Read-only files and a read-only folder in the install folder, as a user or a tool may
    leave them (Wine keeps the attribute as the missing write permission)."""
    marked = [os.path.join(folder_unix, "tessaly.exe"),
              os.path.join(folder_unix, "themes", "default", "global.xml")]
    for path in marked:
        os.chmod(path, 0o444)
    os.chmod(os.path.join(folder_unix, "themes", "default"), 0o555)
    return marked


def test_uninstall_keeping_the_data(prefix, state):
    marked = _mark_read_only(state["folder_unix"])
    _uninstall(prefix, state["folder_unix"], keep_data=True, screenshots=True)
    for path in marked:
        assert not os.path.exists(path), "a read-only file stays: " + path
    copy = os.path.join(prefix.local_app_data(), "temp", "tessaly", "~u", "1u.exe")
    assert os.path.isfile(copy), "the copy ran from the temporary folder and stays"
    assert not os.path.exists(state["folder_unix"]), _left(state["folder_unix"])
    for key in (UNINSTALL_KEY, APP_PATHS_KEY, PRODUCT_KEY):
        assert prefix.reg("query", key).returncode != 0, key
    assert _shortcuts(prefix) == []
    log = _log(prefix)
    for line in ("------- copy uninstall -------", "start_run", "------- start uninstall -------",
                 "uninstall path: " + state["folder"], "Not Del Install userdata",
                 "DelReg end"):
        assert line in log, line


def _hold(prefix, path, seconds):
    """Keeps |path| open without sharing, as a copy still running would."""
    exe = _built("tests", "setup", "setup_window_poke.exe")
    holder = subprocess.Popen(["wine", exe, "hold", prefix.windows(path), str(seconds * 1000)],
                              env=prefix.env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True)
    assert holder.stdout.readline().strip() == "held"
    return holder


def test_uninstall_removing_the_data(prefix, state):
    folder, folder_unix = _install(prefix)
    assert folder == state["folder"]
    temp = os.path.join(prefix.local_app_data(), "temp", "tessaly", "~u")
    holder = _hold(prefix, os.path.join(temp, "1u.exe"), 120)
    try:
        _uninstall(prefix, folder_unix, keep_data=False, screenshots=False)
    finally:
        holder.kill()
        holder.wait(timeout=30)
    assert os.path.isfile(os.path.join(temp, "2u.exe")), "1u.exe was busy: the next name is used"
    assert not os.path.exists(folder_unix), _left(folder_unix)
    local = prefix.local_app_data()
    assert not os.path.exists(os.path.join(local, "Corvane", "Tessaly"))
    # What the lists do not name stays: the parent folder and the uninstaller's copy.
    assert os.path.isdir(os.path.join(local, "Corvane"))
    assert os.path.isfile(os.path.join(local, "temp", "tessaly", "~u", "1u.exe"))
    assert prefix.reg("query", PRODUCT_KEY).returncode != 0


def test_copy_refuses_a_foreign_folder(prefix):
    """Nothing registered any more: a folder named on the command line is not trusted."""
    copy = os.path.join(prefix.local_app_data(), "temp", "tessaly", "~u", "1u.exe")
    if not os.path.exists(copy):
        pytest.skip("no uninstaller copy from the earlier steps")
    proc = prefix.start(copy, "/uninstall=C:\\windows\\")
    assert prefix.poke("wait", "MsgForm", 30000) == 0
    screenshot("uninstall_no_folder.png")
    assert prefix.poke("key", "MsgForm", 0x1B) == 0
    assert proc.wait(timeout=30) == 0
    assert os.path.isdir(os.path.join(prefix.root, "drive_c", "windows", "system32"))
    assert "uninstall path refused" in _log(prefix)
