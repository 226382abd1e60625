"""The installer as a whole program under Wine: start-up boxes, the setup window's pages, an
update that installs with no input and starts the client again, busy files, a missing payload.

Windows are driven from outside by setup_window_poke.exe (posted keys and clicks at skin
coordinates); each page a person sees is saved under <build>/screenshots/."""
import os
import shutil
import subprocess
import tempfile
import time

import pytest

from harness import build_dir, screenshot
from installed_client import seed_loopback_conf

PRODUCT_KEY = r"HKLM\Software\Corvane\Tessaly"
SETUP_SKIN = (480, 440)
MSGBOX_SKIN = (350, 180)
# Skin points of the controls clicked here.
BTN_PATH = (448, 176)
README_PANEL_OPEN = (308, 417)
MSG_BUTTONS_2 = {1: (204, 149), 2: (294, 149)}
MSG_BUTTONS_3 = {1: (114, 149), 2: (204, 149), 3: (294, 149)}
FONT_REG = ('\ufeffWindows Registry Editor Version 5.00\r\n\r\n'
            '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]'
            '\r\n"微软雅黑"="WenQuanYi Micro Hei"\r\n"Microsoft YaHei"="WenQuanYi Micro Hei"\r\n')


def _exe(*parts):
    path = os.path.join(build_dir(), *parts)
    if not os.path.exists(path):
        pytest.skip("not built: %s" % path)
    if not os.environ.get("DISPLAY"):
        pytest.skip("no display")
    return path


def _setup(variant=None):
    if variant is None:
        return _exe("setup_new", "src", "setup", "tessalysetup.exe")
    return _exe("tests", "setup", "tessalysetup_%s.exe" % variant)


def _run(args, timeout=60):
    return subprocess.run(["wine", *args], capture_output=True, text=True, timeout=timeout)


def _poke(*args, timeout=60):
    return _run([_exe("tests", "setup", "setup_window_poke.exe"), *map(str, args)],
                timeout=timeout).returncode


def _wait(window, seconds=20):
    assert _poke("wait", window, int(seconds * 1000)) == 0, "no %s window" % window


def _click(window, skin, point):
    assert _poke("click", window, skin[0], skin[1], point[0], point[1]) == 0


def _reg(*args):
    """`wine reg` in the 32-bit view the shipped installer writes."""
    return _run(["reg", *args, "/reg:32"])


def _windows_path(path):
    return subprocess.run(["winepath", "-w", path], capture_output=True, text=True,
                          timeout=30).stdout.strip()


def _log_text():
    out = _run(["cmd", "/c", "echo", "%LOCALAPPDATA%"]).stdout.strip()
    unix = subprocess.run(["winepath", "-u", out], capture_output=True, text=True,
                          timeout=30).stdout.strip()
    path = os.path.join(unix, "Corvane", "Tessaly", "setup_log.txt")
    if not os.path.exists(path):
        return ""
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def _start(exe, *args):
    return subprocess.Popen(["wine", exe, *args], cwd=os.path.dirname(exe),
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


@pytest.fixture(autouse=True)
def chinese_font():
    """Maps the skins' font to the host's CJK font so the texts show in screenshots."""
    reg = os.path.join(tempfile.mkdtemp(prefix="tessaly_fonts_"), "fonts.reg")
    with open(reg, "wb") as f:
        f.write(FONT_REG.encode("utf-16-le"))
    _run(["regedit", "/S", _windows_path(reg)])
    yield


@pytest.fixture
def earlier_install():
    """An earlier installation recorded in the registry, in a temporary folder."""
    target = tempfile.mkdtemp(prefix="tessaly_install_")
    assert _reg("add", PRODUCT_KEY, "/v", "install_dir", "/d", _windows_path(target) + "\\",
                "/f").returncode == 0
    yield target
    _reg("delete", PRODUCT_KEY, "/f")
    shutil.rmtree(target, ignore_errors=True)


@pytest.fixture
def processes():
    started = []
    yield started
    for proc in started:
        if proc.poll() is None:
            proc.kill()
            proc.wait(timeout=30)


def _shortcuts():
    """The product's shortcut files anywhere in the prefix (start menu and desktop)."""
    prefix = os.environ.get("WINEPREFIX") or os.path.join(build_dir(), "wineprefix")
    drive = os.path.join(prefix, "drive_c")
    found = []
    for folder, _, files in os.walk(drive):
        found += [os.path.join(folder, f) for f in files
                  if f.endswith("CorvaneTessaly.lnk") and "drive_c/windows" not in folder]
    return found


def test_update_installs_into_the_earlier_folder_without_input(earlier_install):
    for link in _shortcuts():
        os.remove(link)
    installed = os.path.join(earlier_install, "orbanel")
    # The installer starts the installed client again at its end: it stays on loopback and is
    # ended here, or it would hold its files against the installers of the next tests.
    seed_loopback_conf(installed)
    before = len(_log_text())
    proc = _start(_setup(), "/TESSALY-UPDATE=true")
    try:
        assert proc.wait(timeout=120) == 0
    finally:
        if proc.poll() is None:
            proc.kill()
        time.sleep(3)
        _run(["taskkill", "/f", "/im", "tessaly.exe"])
    assert os.path.isfile(os.path.join(installed, "themes", "default", "global.xml"))
    assert "orbanel" in _reg("query", PRODUCT_KEY, "/v", "install_dir").stdout
    assert _reg("query", PRODUCT_KEY, "/v", "version").returncode == 0
    uninstall = _reg("query",
                     r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\CorvaneTessaly",
                     "/v", "UninstallString")
    assert "orbanel" in uninstall.stdout and '"' in uninstall.stdout
    names = sorted(os.path.basename(link) for link in _shortcuts())
    assert names.count("CorvaneTessaly.lnk") == 2, names  # start menu and desktop
    assert "启动CorvaneTessaly.lnk" in names and "卸载CorvaneTessaly.lnk" in names
    log = _log_text()[before:]
    for line in ("------- start setup -------", "DelFile end", "Everything is Ok",
                 "CreateLink end", "WriteRegList end", "app: leave message loop"):
        assert line in log
    errors = [line for line in log.splitlines() if "LV_ERR" in line]
    assert not errors, "an update logs no error:\n" + "\n".join(errors)


def test_update_starts_the_client_again(earlier_install, processes):
    proc = _start(_setup("with_client"), "/tessaly-update=true")
    processes.append(proc)
    assert proc.wait(timeout=120) == 0
    started = os.path.join(earlier_install, "orbanel", "started.txt")
    deadline = time.time() + 20
    while not os.path.exists(started) and time.time() < deadline:
        time.sleep(0.2)
    with open(started, "rb") as f:
        assert "/afterupdate=1" in f.read().decode("utf-16-le")


def test_first_page_path_panel_and_licence(processes):
    proc = _start(_setup())
    processes.append(proc)
    _wait("SetupForm")
    screenshot("setup_first_page.png")
    _click("SetupForm", SETUP_SKIN, BTN_PATH)
    time.sleep(1)
    screenshot("setup_path_panel.png")
    _click("SetupForm", SETUP_SKIN, README_PANEL_OPEN)
    _wait("LicenceForm")
    screenshot("setup_licence.png")
    assert _poke("key", "LicenceForm", 0x1B) == 0
    assert _poke("gone", "LicenceForm", 10000) == 0
    # Not installing: the close button closes at once and the installer ends.
    assert _poke("close", "SetupForm", 1) == 0
    assert proc.wait(timeout=30) == 0


def test_second_installer_is_refused(processes):
    first = _start(_setup())
    processes.append(first)
    _wait("SetupForm")
    second = _start(_setup())
    processes.append(second)
    _wait("MsgForm")
    screenshot("setup_already_running.png")
    assert _poke("key", "MsgForm", 0x1B) == 0
    assert second.wait(timeout=30) == 0
    assert first.poll() is None, "the first installer goes on"
    assert _poke("close", "SetupForm", 1) == 0
    assert first.wait(timeout=30) == 0


def test_running_client_stop_or_continue(processes):
    client = _start(_exe("tests", "setup", "dummy_client", "tessaly.exe"), "/wait")
    processes.append(client)
    time.sleep(1.5)
    # Stop: the installer ends and leaves the client alone.
    proc = _start(_setup())
    processes.append(proc)
    _wait("MsgForm")
    screenshot("setup_client_running.png")
    _click("MsgForm", MSGBOX_SKIN, MSG_BUTTONS_2[1])
    assert proc.wait(timeout=30) == 0
    assert client.poll() is None
    # Continue: the client is ended and the setup window shows.
    proc = _start(_setup())
    processes.append(proc)
    _wait("MsgForm")
    _click("MsgForm", MSGBOX_SKIN, MSG_BUTTONS_2[2])
    _wait("SetupForm")
    assert client.wait(timeout=30) == 0
    assert _poke("close", "SetupForm", 1) == 0
    assert proc.wait(timeout=30) == 0


def _hold(path, seconds):
    holder = subprocess.Popen(
        ["wine", _exe("tests", "setup", "setup_window_poke.exe"), "hold", _windows_path(path),
         str(int(seconds * 1000))], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    assert holder.stdout.readline().strip() == "held"
    return holder


def _update_over_busy_client(earlier_install, processes):
    """An update while another program holds the client's file: the retry question shows."""
    folder = os.path.join(earlier_install, "orbanel")
    os.makedirs(folder)
    busy = os.path.join(folder, "tessaly.exe")
    holder = _hold(busy, 120)
    processes.append(holder)
    proc = _start(_setup("with_client"), "/tessaly-update=true")
    processes.append(proc)
    _wait("MsgForm", 60)
    return proc, holder, busy


def test_busy_file_retry_then_ignore(earlier_install, processes):
    proc, holder, busy = _update_over_busy_client(earlier_install, processes)
    screenshot("setup_retry_question.png")
    # Retry while the file is still held: the question comes again.
    _click("MsgForm", MSGBOX_SKIN, MSG_BUTTONS_3[2])
    assert _poke("gone", "MsgForm", 10000) == 0
    _wait("MsgForm", 30)
    # Ignore: the file stays as it is and the install ends successfully.
    _click("MsgForm", MSGBOX_SKIN, MSG_BUTTONS_3[3])
    assert proc.wait(timeout=120) == 0
    holder.kill()
    holder.wait(timeout=30)
    assert os.path.getsize(busy) == 0, "the held file was not written"
    log = _log_text()
    assert log.count("can not open output file") >= 2
    assert "WriteRegList end" in log


def test_busy_file_released_then_retried(earlier_install, processes):
    proc, holder, busy = _update_over_busy_client(earlier_install, processes)
    holder.kill()
    holder.wait(timeout=30)
    _click("MsgForm", MSGBOX_SKIN, MSG_BUTTONS_3[2])
    assert proc.wait(timeout=120) == 0
    assert os.path.getsize(busy) > 1000, "written on retry"


def test_missing_payload_shows_the_failure(processes):
    proc = _start(_setup("no_payload"), "/tessaly-update=true")
    processes.append(proc)
    _wait("MsgForm", 60)
    screenshot("setup_unpack_failed.png")
    assert _poke("key", "MsgForm", 0x1B) == 0
    assert proc.wait(timeout=30) == 0
    log = _log_text()
    assert "can not open input file" in log
    assert "EndUnzip tip:文件解压失败，请重新下载, res 101" in log
