"""The product's update road on a fresh Wine prefix, from the client's own update check to the new
client running: install with the built installer; the installed client, configured as a
deployment configures it, asks a fake update server, which offers a higher version and serves the
installer the build signed for that version; the user takes the offer in the update window; the
client verifies the download against the signer it pins, starts it in update mode and ends; the
installer installs over the old files and starts the new client with "/afterupdate=1", which
deletes the update files. Screens a person sees are saved under <build>/screenshots/."""
import json
import os
import subprocess
import time

import pytest

from authenticode import signer_certificate_sha256
from harness import FakeServer, build_dir, screenshot
from test_install_uninstall import (PRODUCT_KEY, _built, _client_log, _log,  # noqa: F401
                                    _user_data_text, prefix)

UPDATE_SKIN = (480, 270)
UPDATE_BUTTON = (383, 226)  # "立即更新" of the offer and "立即安装" when downloaded: one place
MSGBOX_SKIN = (350, 180)
CONTINUE_BUTTON = (294, 149)  # "继续安装" of the installer's client-running box
CHECK_PATH = "/api/version/pc/check"
DOWNLOAD_PATH = "/download/tessalysetup.exe"
OLD_VERSION = 24  # the client's built-in version code
NEW_VERSION = 25  # the "version" file of the offered installer's payload


def _next_installer():
    return _built("tests", "e2e", "update_next", "tessalysetup.exe")


def _next_release():
    return _built("tests", "e2e", "update_next", "stage", "release")


def _deployment_conf(server):
    """server_conf.json as a deployment writes it for its own update server (plain http allowed
    for this test server; no signer given, so the client's built-in pin decides)."""
    return json.dumps({
        "checkUpdateAddress": server.url(CHECK_PATH) + "?version=%d&code=%s",
        "updateAllowHttp": True,
        "websiteAddress": server.url("/"),
        "realmName": "127.0.0.1",
        "uploadHostLookupAddress": server.url("/lbs"),
        "objectStorageAddress": server.url("/storage"),
    })


def _offer(version, url):
    """The server's offer of an update (a code other than 0: look at the result)."""
    return json.dumps({"code": 1, "result": {
        "url": url, "version": str(version), "versionStr": "1.5.0"}})


def _checks(server):
    return [r.target for r in server.requests_to(CHECK_PATH)]


def _wait(what, predicate, timeout):
    deadline = time.time() + timeout
    while not predicate():
        assert time.time() < deadline, what
        time.sleep(0.3)


def _poke(prefix, *args):
    """setup_window_poke.exe in the prefix, its exit code. No pipes: a Wine service that starts
    meanwhile inherits them and would hold them open."""
    exe = _built("tests", "setup", "setup_window_poke.exe")
    timeout = 30 + (int(args[2]) // 1000 if args[0] in ("wait", "gone") else 0)
    return subprocess.run(["wine", exe, *map(str, args)], env=prefix.env,
                          stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, timeout=timeout).returncode


def _grab(name):
    """The screen now, without screenshot()'s wait for the last paint."""
    out = os.path.join(build_dir(), "screenshots")
    os.makedirs(out, exist_ok=True)
    subprocess.run(["import", "-window", "root", os.path.join(out, name)], timeout=30)


def _installed_folder(prefix):
    out = prefix.reg("query", PRODUCT_KEY, "/v", "install_dir").stdout
    line = [l for l in out.splitlines() if "install_dir" in l][0]
    return prefix.unix(line.split("REG_SZ", 1)[1].strip())


def _end_clients(prefix):
    prefix.run(["taskkill", "/f", "/im", "tessaly.exe"])


def _files(folder):
    return sorted(os.path.relpath(os.path.join(d, f), folder)
                  for d, _, files in os.walk(folder) for f in files)


@pytest.fixture(scope="module")
def server():
    s = FakeServer()
    s.add(CHECK_PATH, json.dumps({"code": 0}), mime="application/json")
    s.add("/", "<html><title>Tessaly</title></html>")
    yield s
    s.close()


@pytest.fixture(scope="module")
def wineserver(prefix):
    """One wineserver for the whole road, so the prefix's services start once."""
    subprocess.run(["wineserver", "-p"], env=prefix.env, timeout=60)
    subprocess.run(["wine", "wineboot"], env=prefix.env, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)


def test_update_from_the_offer_to_the_new_client(prefix, wineserver, server):
    next_installer = _next_installer()
    with open(next_installer, "rb") as f:
        server.add(DOWNLOAD_PATH, f.read(), mime="application/octet-stream")
    pinned = open(os.path.join(build_dir(), "signing", "signer.sha256")).read().strip()

    # Install, with the deployment's configuration already in the install folder.
    default = os.path.join(prefix.root, "drive_c", "Program Files (x86)", "Corvane", "Tessaly",
                           "orbanel")
    os.makedirs(default, exist_ok=True)
    with open(os.path.join(default, "server_conf.json"), "w") as f:
        f.write(_deployment_conf(server))
    setup = _built("setup_new", "src", "setup", "tessalysetup.exe")
    assert prefix.start(setup, "/tessaly-update=true").wait(timeout=300) == 0
    folder = _installed_folder(prefix)
    assert os.path.realpath(folder) == os.path.realpath(default)
    _wait("the installer's client never asked for updates", lambda: _checks(server), 60)
    _end_clients(prefix)
    time.sleep(1)
    assert signer_certificate_sha256(os.path.join(folder, "tessaly.exe")) == pinned

    # The installed client, started by the user, is offered version 25.
    server.add(CHECK_PATH, _offer(NEW_VERSION, server.url(DOWNLOAD_PATH)),
               mime="application/json")
    asked = len(_checks(server))
    log_start = len(_client_log(prefix))
    client = prefix.start(os.path.join(folder, "tessaly.exe"))
    try:
        assert _poke(prefix, "wait", "UpdateWnd", 60000) == 0, \
            (_checks(server), _client_log(prefix)[log_start:])
        assert [t.startswith(CHECK_PATH + "?version=%d&code=" % OLD_VERSION)
                for t in _checks(server)[asked:]] == [True]
        screenshot("update_offer.png")
        assert _poke(prefix, "click", "UpdateWnd", *UPDATE_SKIN, *UPDATE_BUTTON) == 0
        data = os.path.join(prefix.local_app_data(), "Corvane", "Tessaly")
        _wait("the update was not downloaded",
              lambda: _user_data_text(prefix, "update_flag") == str(NEW_VERSION), 120)
        with open(os.path.join(data, "update.exe"), "rb") as f, open(next_installer, "rb") as g:
            assert f.read() == g.read()
        time.sleep(1)
        screenshot("update_ready.png")
        setup_log_start = len(_log(prefix))
        handed_over = len(_client_log(prefix))
        assert _poke(prefix, "click", "UpdateWnd", *UPDATE_SKIN, *UPDATE_BUTTON) == 0

        # The client hands over to the verified installer and ends itself. The installer gives
        # it about three seconds; a client still closing then is ended by the installer once the
        # user agrees (on a busy machine the client's shut-down can take longer).
        client.wait(timeout=60)
        deadline = time.time() + 60
        while _poke(prefix, "wait", "SetupForm", 1000) != 0:
            if _poke(prefix, "wait", "MsgForm", 10) == 0:
                screenshot("update_client_still_running.png")
                assert _poke(prefix, "click", "MsgForm", *MSGBOX_SKIN, *CONTINUE_BUTTON) == 0
            assert time.time() < deadline, _log(prefix)[setup_log_start:]
        # The update-mode window lives only while it installs: shots until it has gone, the last
        # one taken while it was still shown is kept.
        for _ in range(20):
            if _poke(prefix, "wait", "SetupForm", 10) != 0:
                break
            _grab("update_installing.png")
        assert _poke(prefix, "gone", "SetupForm", 120000) == 0
        setup_log = _log(prefix)[setup_log_start:]
        assert "Everything is Ok" in setup_log, setup_log
        assert "/afterupdate=1" in [l for l in setup_log.splitlines() if "start_run" in l][-1]

        # The new client runs: it has the new version, and took the update files away.
        _wait("the new client never asked for updates",
              lambda: any("version=%d&" % NEW_VERSION in t for t in _checks(server)), 60)
        # Started with "/afterupdate=1", the new client deleted the update files before it
        # looked for a downloaded installer, so it found none to log.
        new_client_log = _client_log(prefix)[handed_over:]
        assert "------- start app (0)-------" in new_client_log, new_client_log
        assert "check local update" not in new_client_log, new_client_log
        assert not os.path.exists(os.path.join(data, "update_flag"))
        assert not os.path.exists(os.path.join(data, "update.exe"))
        time.sleep(3)
        assert _poke(prefix, "wait", "UpdateWnd", 500) != 0, "version 25 is offered 25 again"
    finally:
        if client.poll() is None:
            client.kill()
        _end_clients(prefix)

    # Every installed file is the new payload's, programs signed by the pinned signer.
    release = _next_release()
    installed = set(_files(folder))
    for name in _files(release):
        assert name in installed, name
        with open(os.path.join(release, name), "rb") as f, \
                open(os.path.join(folder, name), "rb") as g:
            assert f.read() == g.read(), name
    with open(os.path.join(folder, "version")) as f:
        assert f.read() == str(NEW_VERSION)
    for name in ("tessaly.exe", "UnInstall.exe", "libweft.dll", "Telsdk.dll"):
        assert signer_certificate_sha256(os.path.join(folder, name)) == pinned, name
