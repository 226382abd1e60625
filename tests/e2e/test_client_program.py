"""The client program as a whole: start and exit, the main window's title, load errors, renderer
crashes, certificates, popups, the close sequence, hot keys and keys, the second-start hand-over,
crash dumps and the check of a downloaded installer. Driven through the engine's channel."""
import json
import os
import re
import shutil
import subprocess
import time

import pytest

from client_env import (list_windows, needs_test_hooks, probe, register_recorder,
                        signer_sha256)
from harness import Answer, ProgramError, wait_pids_gone, windows_path

WM_CLOSE = 0x0010
WM_COMMAND = 0x0111
WM_HOTKEY = 0x0312
IDOK, IDCANCEL = 1, 2
CRASH_MESSAGE = 0x8000 + 0x7E5
HANDOVER_CLASS = "WM_USER_MESSAGE_TO_CALL"


@pytest.fixture(scope="session")
def recorder():
    register_recorder()


@pytest.fixture
def folder(client_folder):
    return client_folder


def page(title="Work"):
    return "<html><head><title>%s</title></head><body>%s</body></html>" % (title, title)


def site(server, folder, settings=None, path="/"):
    """A site on the fake server as the saved domain; the client starts on it."""
    server.add("/", page())
    domain = server.url("").rstrip("/")
    folder.domain(domain)
    folder.settings(settings if settings is not None else {"minTray": 0})
    return domain


def start_on_site(server, folder, settings=None):
    """The client started on a site of the fake server, its main page loaded: (domain, program)."""
    domain = site(server, folder, settings)
    p = folder.start()
    main_loaded(p)
    return domain, p


def wait_failure_page(p, start):
    return p.wait_event(lambda e: e.get("event") == "OnBeforeBrowse" and "netfail.html" in e["args"]["url"],
                        start=start, timeout=40)


def event_index(p, event):
    """The index of this very event (events that look alike compare equal)."""
    return next(i for i, e in enumerate(p.events) if e is event)


def main_loaded(p, start=0):
    return p.wait_event(lambda e: e.get("event") == "OnLoadingStateChange" and e.get("browser") == 1
                        and not e["args"]["isLoading"], start=start, timeout=60)


def main_hwnd(p):
    return p.command("list_browsers")[0]["hwnd"]


def title(p, hwnd=None):
    return p.command("window_info", hwnd=hwnd or main_hwnd(p))["title"]


def wait_for(check, timeout=20, what="condition"):
    deadline = time.time() + timeout
    while time.time() < deadline:
        value = check()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("%s not met within %ss" % (what, timeout))


def dialogs(p):
    """The client's message boxes (class #32770 of the client's own process)."""
    pid = p.command("window_info", hwnd=main_hwnd(p))["pid"]
    return [w for w in p.command("find_windows", **{"class": "#32770"}) if w["pid"] == pid]


def dialog(p, timeout=20):
    return wait_for(lambda: dialogs(p), timeout, "a message box")[0]


def answer_dialog(p, button):
    box = dialog(p)
    p.command("post_message", hwnd=box["hwnd"], msg=WM_COMMAND, wparam=button, lparam=0)
    return box


def scripts(p, start=0):
    return [e["args"]["code"] for e in p.events[start:] if e.get("event") == "CefFrame::ExecuteJavaScript"]


def test_start_shows_the_site_in_the_title_and_exits_through_the_logout(server, folder):
    domain, p = start_on_site(server, folder)
    host = domain.split("://")[1]
    assert title(p) == "CorvaneTessaly - http://%s" % host
    log = folder.log()
    assert "------- start app (0)-------" in log
    assert "app: run message loop" in log

    mark = p.mark()
    p.command("post_message", hwnd=main_hwnd(p), msg=WM_CLOSE, wparam=0, lparam=0)
    box = answer_dialog(p, IDOK)
    assert box["title"] == "提示"
    wait_for(lambda: scripts(p, mark), what="the logout script")
    assert scripts(p, mark)[0] == "location.href='%s/api/kefu/logout?token='+window.setting.token" % domain
    # The page reaches the login page: the program ends.
    server.add("/login", page("Login"))
    p.command("navigate", url=domain + "/login")
    assert p.wait_exit(30) == 0
    log = folder.log()
    assert "receive wm_close" in log and "app tray login out" in log
    assert log.index("app: leave message loop") < log.index("------- exit app -------")


def navigations(p, start=0, browser=1):
    return [e["args"]["url"] for e in p.events[start:]
            if e.get("event") == "OnBeforeBrowse" and e.get("browser") == browser]


def test_title_while_loading_and_without_a_domain(server, folder):
    domain = site(server, folder)
    server.add("/slow", page("Slow"), delay=3)
    p = folder.start()
    main_loaded(p)
    host = domain.split("://")[1]
    mark = p.mark()
    p.send("navigate", url=domain + "/slow")
    p.wait_event("OnLoadStart", start=mark)
    assert title(p) == "CorvaneTessaly - http://%s  正在加载中..." % host
    main_loaded(p, mark)
    assert title(p) == "CorvaneTessaly - http://%s" % host


def test_the_first_load_and_the_reload_after_the_waiting_page_start_on_their_address(server, folder):
    # The first load of the start page is slow and fails; the reload after the waiting page is
    # slow and loads. Each shows the site while it loads, and each start is logged with it.
    server.add_sequence("/", [Answer(delay=3, drop=True), Answer(page(), delay=3)])
    domain = server.url("").rstrip("/")
    folder.domain(domain)
    folder.settings({"minTray": 0})
    p = folder.start()
    loading = "CorvaneTessaly - http://%s  正在加载中..." % domain.split("://")[1]
    p.wait_event(lambda e: e.get("event") == "OnLoadStart" and e.get("browser") == 1)
    assert title(p) == loading
    waiting = p.wait_event(lambda e: e.get("event") == "OnBeforeBrowse"
                           and e["args"]["url"].endswith("load.html"))
    local = waiting["args"]["url"]
    reload = p.wait_event(lambda e: e.get("event") == "OnBeforeBrowse" and e["args"]["url"] == domain,
                          start=event_index(p, waiting))
    p.wait_event(lambda e: e.get("event") == "OnLoadStart" and e.get("browser") == 1,
                 start=event_index(p, reload))
    assert title(p) == loading
    main_loaded(p, event_index(p, reload))
    starts = re.findall(r"Load page start, url:([^\r\n]*), frame:([^\r\n]*)", folder.log())
    assert starts[:3] == [(domain, domain), (local, local), (domain, domain)]


def test_every_file_under_the_program_folder_is_named_with_one_separator(server, folder):
    # Wine's file trace names every file the client's processes open: the skins, the language
    # file, the libraries and the local pages all sit under the program folder.
    trace = os.path.join(folder.root, "wine-file-trace.txt")
    site(server, folder)
    p = folder.start(env={"WINEDEBUG": "trace+file"}, stderr_path=trace)
    main_loaded(p)
    folder.wait_log("Tessaly version:")
    p.close()
    with open(trace, encoding="utf-8", errors="replace") as f:
        traced = f.read()
    program = windows_path(folder.program_dir).lower()
    # debugstr_w writes a backslash as two.
    names = {n.replace("\\\\", "\\").lower() for n in re.findall(r'L"((?:[^"\\]|\\.)*)"', traced)}
    under = {n[n.index(program):] for n in names if program in n}
    assert any(n.startswith(program + "\\themes\\default\\") for n in under), sorted(under)[:20]
    assert any(n.startswith(program + "\\lang\\zh_cn\\gdstrings.ini") for n in under)
    doubled = sorted(n for n in under if "\\\\" in n)
    assert doubled == []


def test_without_a_domain_the_window_keeps_its_title_and_the_bridge_answers(server, folder):
    folder.settings({"minTray": 0})
    p = folder.start()
    p.wait_event("OnAfterCreated")
    folder.wait_log("app: run message loop")
    assert title(p) == "CorvaneTessaly"
    server.add("/", page())
    mark = p.mark()
    p.command("navigate", url=server.url("/"))
    main_loaded(p, mark)
    p.wait_event("OnContextCreated", start=mark)
    # The router exists: a query the handlers decline is answered with a failure.
    result = p.command("query", browser=1, frame="main", request='{"type":"none","fn":"x"}')
    answer = p.wait_event(lambda e: e.get("event") == "PageCallback" and e["call"] == result["call"])
    assert answer["kind"] == "failure"


def test_a_failing_main_page_is_retried_ten_times_then_gives_up(server, folder):
    domain, p = start_on_site(server, folder)
    failing = domain + "/down"
    p.command("load_rule", url=failing, error=-105)
    mark = p.mark()
    p.command("navigate", url=failing)
    wait_failure_page(p, mark)
    urls = navigations(p, mark)
    waits = [u for u in urls if u.endswith("load.html")]
    assert len(waits) == 10
    assert urls.count(failing) == 11
    delays = [e["args"]["delay_ms"] for e in p.events[mark:]
              if e.get("event") == "CefPostTask" and e["args"]["thread"] == 0 and e["args"]["delay_ms"] > 0]
    assert delays == [200 * n for n in range(1, 11)]
    log = folder.log()
    assert "retry:11" in log and log.count("#######ReloadPage, url:%s, ignore:0" % failing) == 10


def test_aborted_loads_are_ignored_and_the_ip_lookup_gives_up_at_once(server, folder):
    domain, p = start_on_site(server, folder)
    mark = p.mark()
    # Replacing a slow load aborts it (-3): nothing happens for that error.
    server.add("/slow", page("Slow"), delay=3)
    p.send("navigate", url=domain + "/slow")
    p.wait_event("OnLoadStart", start=mark)
    p.command("navigate", url=domain + "/")
    p.wait_event(lambda e: e.get("event") == "OnLoadError" and e["args"]["errorCode"] == -3, start=mark)
    main_loaded(p, mark)
    assert not [u for u in navigations(p, mark) if u.endswith(".html")]
    assert "errorCode:-3" not in folder.log()
    # The IP-lookup service (not a loopback host: it fails) shows the failure page at once.
    mark = p.mark()
    p.command("navigate", url="https://ip.corvane.example/if/box")
    wait_failure_page(p, mark)
    assert not [u for u in navigations(p, mark) if u.endswith("load.html")]


def test_a_popup_load_error_retries_in_the_popup(server, folder):
    domain, p = start_on_site(server, folder)
    failing = domain + "/tessaly.example/popup-down"
    p.command("load_rule", url=failing, error=-105)
    mark = p.mark()
    p.command("open_popup", browser=1, frame="main", url=failing)
    p.wait_event(lambda e: e.get("event") == "CefPostTask" and e["args"]["delay_ms"] == 200, start=mark)
    time.sleep(0.6)
    # The reload goes to the popup's own main frame; the main page stays where it was.
    assert navigations(p, mark, browser=2).count(failing) >= 2
    assert navigations(p, mark, browser=1) == []


def test_renderer_crashes_reload_at_most_ten_times(server, folder):
    domain, p = start_on_site(server, folder)
    address = p.command("list_browsers")[0]["url"]
    assert address.startswith(domain)
    for n in range(11):
        mark = p.mark()
        p.command("crash_renderer", browser=1, kill=True)
        p.wait_event("OnRenderProcessTerminated", start=mark)
        if n < 10:
            main_loaded(p, mark)
            assert navigations(p, mark) == [address]
    time.sleep(1)
    assert navigations(p, mark) == []
    assert folder.log().count("Render process terminated!") == 11


def test_the_renderer_ends_soon_after_the_client_is_killed(server, folder):
    _, p = start_on_site(server, folder)
    p.wait_event(lambda e: e.get("event") == "OnContextCreated" and e.get("browser") == 1)
    renderers = p.renderer_pids()
    assert len(renderers) == 1
    p.kill_browser_hard()
    assert wait_pids_gone(renderers, 3) == []


def test_certificate_errors_are_refused(server, folder):
    domain = site(server, folder)
    server.add("/secure", page("Secure"))
    p = folder.start()
    main_loaded(p)
    mark = p.mark()
    p.command("navigate", url=server.url("/secure", secure=True))
    error = p.wait_event("OnCertificateError", start=mark)
    assert error["result"] is False
    p.wait_event("OnLoadError", start=mark)
    assert "Certificate error(" in folder.log()


@pytest.mark.parametrize("url, inside, recorded", [
    ("https://acme.tessaly.example/chat", True, False),
    ("http://127.0.0.1:9/chat?realm=tessaly.example", False, True),
    ("https://bot.corvane.example/start", True, False),
    ("http://127.0.0.1:9/elsewhere", False, True),
    ("file:///C:/windows/win.ini", False, False),
])
def test_popups_open_inside_or_in_the_web_browser(server, folder, recorder, url, inside, recorded):
    _, p = start_on_site(server, folder)
    mark = p.mark()
    p.command("open_popup", browser=1, frame="main", url=url)
    popup = p.wait_event("OnBeforePopup", start=mark)
    assert popup["result"] is (not inside)
    if inside:
        p.wait_event(lambda e: e.get("event") == "OnAfterCreated" and e.get("browser") == 2, start=mark)
    if recorded:
        wait_for(folder.recorded, what="the web browser's start")
        assert folder.recorded()[0].strip('"') == url
    else:
        time.sleep(1.5)
        assert folder.recorded() == []


def window_visible(p):
    return p.command("window_info", hwnd=main_hwnd(p))["visible"]


def test_close_hides_to_the_tray_when_min_tray_is_on(server, folder):
    _, p = start_on_site(server, folder, settings={"minTray": 1})
    p.command("post_message", hwnd=main_hwnd(p), msg=WM_CLOSE, wparam=0, lparam=0)
    wait_for(lambda: not window_visible(p), what="the window hidden")
    assert dialogs(p) == []
    assert p.proc.poll() is None


def test_exit_question_cancel_keeps_the_program_and_a_second_close_meanwhile_asks_nothing(server, folder):
    _, p = start_on_site(server, folder)
    hwnd = main_hwnd(p)
    p.command("post_message", hwnd=hwnd, msg=WM_CLOSE, wparam=0, lparam=0)
    dialog(p)
    # A close while the question is open is ignored: still one question.
    p.command("post_message", hwnd=hwnd, msg=WM_CLOSE, wparam=0, lparam=0)
    time.sleep(1)
    assert len(dialogs(p)) == 1
    mark = p.mark()
    answer_dialog(p, IDCANCEL)
    wait_for(lambda: not dialogs(p), what="the question closed")
    time.sleep(0.5)
    assert scripts(p, mark) == [] and p.proc.poll() is None
    assert "receive wm_close" not in folder.log()


def test_without_a_domain_ok_closes_the_page_and_the_program_ends(folder):
    folder.settings({"minTray": 0})
    p = folder.start()
    p.wait_event("OnAfterCreated")
    folder.wait_log("app: run message loop")
    p.command("post_message", hwnd=main_hwnd(p), msg=WM_CLOSE, wparam=0, lparam=0)
    answer_dialog(p, IDOK)
    assert p.wait_exit(30) == 0
    log = folder.log()
    assert log.count("receive wm_close") == 2 and "------- exit app -------" in log


def test_second_close_after_the_logout_closes_without_a_question(server, folder):
    _, p = start_on_site(server, folder)
    p.command("post_message", hwnd=main_hwnd(p), msg=WM_CLOSE, wparam=0, lparam=0)
    answer_dialog(p, IDOK)
    folder.wait_log("receive wm_close")
    p.command("post_message", hwnd=main_hwnd(p), msg=WM_CLOSE, wparam=0, lparam=0)
    assert p.wait_exit(30) == 0


def test_logout_redirect_only_to_web_addresses(server, folder):
    domain, p = start_on_site(server, folder)
    for body, expected in [
            (json.dumps({"redirectUrl": domain + "/login"}), domain + "/login"),
            (json.dumps({"redirectUrl": "file:///C:/windows/win.ini"}), None),
            (json.dumps({"redirectUrl": "javascript:alert(1)"}), None),
            (json.dumps({"redirectUrl": 5}), None),
            ("not json", None)]:
        server.add("/api/kefu/logout", body, mime="application/json")
        server.add("/login", page("Login"))
        mark = p.mark()
        p.command("navigate", url=domain + "/api/kefu/logout?token=secret")
        main_loaded(p, mark)
        time.sleep(0.5)
        followed = [u for u in navigations(p, mark) if "/api/kefu/logout" not in u]
        assert followed == ([expected] if expected else []), body
    assert "token=secret" not in folder.log() and "token=***" in folder.log()


def test_hot_keys_open_developer_tools_or_start_a_screenshot(server, folder):
    _, p = start_on_site(server, folder, settings={"minTray": 0, "hk_shot": 1345, "suppoert_hk_shot": 1})
    hwnd = main_hwnd(p)
    mark = p.mark()
    ctrl_f12 = (0x7B << 16) | 2
    p.command("post_message", hwnd=hwnd, msg=WM_HOTKEY, wparam=0, lparam=ctrl_f12)
    created = p.wait_event(lambda e: e.get("event") == "OnAfterCreated" and e.get("browser") != 1, start=mark)
    devtools = [b for b in p.command("list_browsers") if b["browser"] == created["browser"]][0]
    assert devtools["is_devtools"]
    assert title(p, devtools["hwnd"]).startswith("CorvaneTessaly - ")
    shift_alt_a = (0x41 << 16) | 1 | 4
    p.command("post_message", hwnd=hwnd, msg=WM_HOTKEY, wparam=0, lparam=shift_alt_a)
    folder.wait_log("Hotkey to screen shot")
    assert "Hotkey register error" not in folder.log()


def test_escape_leaves_full_screen_and_reaches_the_page(server, folder):
    _, p = start_on_site(server, folder)
    mark = p.mark()
    p.command("fullscreen", browser=1, on=True)
    p.command("key", browser=1, key_code=27)
    key = p.wait_event("OnPreKeyEvent", start=mark)
    assert key["result"] is False
    assert "{document.webkitExitFullscreen()}" in scripts(p, mark)


def test_leaving_a_page_is_answered_without_a_question(server, folder):
    domain = site(server, folder)
    server.add("/worksheet/create/1", page("Work order"))
    p = folder.start()
    main_loaded(p)
    mark = p.mark()
    p.command("open_popup", browser=1, frame="main", url=domain + "/worksheet/create/1?realm=tessaly.example")
    popup = p.wait_event(lambda e: e.get("event") == "OnLoadEnd" and e.get("browser") != 1, start=mark)
    p.command("before_unload", browser=popup["browser"], message="Leave?")
    p.command("close_browser", browser=popup["browser"])
    unload = p.wait_event("OnBeforeUnloadDialog", start=mark)
    assert unload["result"] is True
    p.wait_event(lambda e: e.get("event") == "OnBeforeClose" and e.get("browser") == popup["browser"], start=mark)
    assert dialogs(p) == []
    # Only the popup went; the program runs on.
    assert [b["browser"] for b in p.command("list_browsers")] == [1]


@needs_test_hooks  # the crash on demand
def test_a_crash_writes_a_listed_minidump_and_asks_to_restart(server, folder):
    _, p = start_on_site(server, folder)
    p.command("post_message", hwnd=main_hwnd(p), msg=CRASH_MESSAGE, wparam=0, lparam=0)
    # The minidump comes first: under the 32-bit build's emulation it takes up to a minute.
    box = dialog(p, timeout=120)
    assert box["title"] == "提示"
    with open(folder.user_path("dumplist"), encoding="utf-8") as f:
        names = json.load(f)
    assert len(names) == 1 and re.fullmatch(r"\d{8}_\d{6}\.dmp", names[0])
    dump = folder.user_path(names[0])
    with open(dump, "rb") as f:
        assert f.read(4) == b"MDMP"
    p.command("post_message", hwnd=box["hwnd"], msg=WM_COMMAND, wparam=IDCANCEL, lparam=0)
    p.wait_exit(30)


def seed_update(folder, installer, version="25"):
    shutil.copy2(probe(installer), folder.user_path("update.exe"))
    folder.user_file("update_flag", version)
    folder.server_conf({"updateSignerSha256": signer_sha256()})


def test_a_newer_signed_installer_starts_instead_of_the_client(folder):
    seed_update(folder, "update_signed.exe")
    assert folder.run_plain() == 1
    wait_for(folder.probe_lines, what="the installer's start")
    assert folder.probe_lines() == ["started /tessaly-update=true"]
    assert "check local update flag version : 25, client_ver: 24" in folder.log()
    assert "------- start app (0)-------" in folder.log()


@pytest.mark.parametrize("installer, reason", [
    ("update_unsigned.exe", "signature not valid"),
    ("update_tampered.exe", "signature not valid"),
    ("update_other.exe", "signed by another certificate"),
])
def test_an_untrusted_installer_is_refused_deleted_and_the_client_starts(folder, installer, reason):
    seed_update(folder, installer)
    p = folder.start()
    p.wait_event("OnAfterCreated")
    log = folder.log()
    assert "update installer refused: " + reason in log
    assert not os.path.exists(folder.user_path("update.exe"))
    assert not os.path.exists(folder.user_path("update_flag"))
    time.sleep(0.5)
    assert folder.probe_lines() == []


def test_installer_versions_not_newer_are_deleted_and_missing_ones_leave_the_flag(folder):
    seed_update(folder, "update_signed.exe", version="24")
    p = folder.start()
    p.wait_event("OnAfterCreated")
    assert not os.path.exists(folder.user_path("update.exe"))
    assert not os.path.exists(folder.user_path("update_flag"))
    p.close()
    folder.user_file("update_flag", "30")
    p = folder.start()
    p.wait_event("OnAfterCreated")
    assert os.path.exists(folder.user_path("update_flag"))
    assert folder.probe_lines() == []


def test_after_an_update_the_update_files_go_and_old_logs_are_trimmed(folder):
    seed_update(folder, "update_signed.exe")
    folder.user_file("orbanel_log.txt", "old client log")
    p = folder.start(["/AfterUpdate=1"])
    p.wait_event("OnAfterCreated")
    assert not os.path.exists(folder.user_path("update.exe"))
    assert not os.path.exists(folder.user_path("orbanel_log.txt"))
    assert folder.probe_lines() == []
    assert "------- lpCmdLine (/AfterUpdate=1)-------" in folder.log()


def test_crash_restart_switch_and_short_command_lines_start_in_full(folder):
    p = folder.start(["/AppCrash", "C:\\x.dmp"])
    p.wait_event("OnAfterCreated")
    assert "windowHwn: 0" in folder.log()


@pytest.fixture
def running_client_window(folder):
    """A stand-in for the running client's hand-over window (message-only, slow to read)."""
    from client_env import e2e_build_dir, start_plain
    reader = start_plain(os.path.join(e2e_build_dir(), "e2e_handover_reader.exe"), ["--seconds=60"],
                         env=folder.env())
    time.sleep(2)
    yield reader
    reader.kill()
    reader.wait(10)


@pytest.mark.parametrize("command_line, handed", [
    ("abc", "a"),
    ("calledNumber=13800138000&autoCall=1/x", "calledNumber=13800138000&autoCall=1"),
    ("9" * 600, "9" * 499),
])
def test_a_second_start_hands_its_command_line_to_the_running_client(folder, running_client_window,
                                                                    command_line, handed):
    assert folder.run_plain([command_line]) == 1
    # The running client read the text a second after the message, after the second start ended.
    assert folder.handed_over() == [handed]
    assert "windowHwn: 0" not in folder.log()


def test_the_main_window_shows_the_site(server, folder):
    """A screenshot of what the agent sees after the start (build/e2e-screens/client_main.png)."""
    from harness import build_dir
    if not os.environ.get("DISPLAY") or shutil.which("import") is None:
        pytest.skip("no display or no ImageMagick")
    domain, p = start_on_site(server, folder)
    info = p.command("window_info", hwnd=main_hwnd(p))
    assert info["visible"] and info["class"] == "CefBrowserWindow"
    # Nothing else of ours is on the screen (the sound window stays hidden).
    mine = [w for w in list_windows() if w["visible"] and w["pid"] == info.get("pid", w["pid"])
            and w["hwnd"] != main_hwnd(p) and w["class"] not in ("CefBrowserWindow",)]
    assert not [w for w in mine if w["class"].startswith("MCIWnd")], mine
    time.sleep(1)
    out = os.path.join(build_dir(), "e2e-screens")
    os.makedirs(out, exist_ok=True)
    shot = os.path.join(out, "client_main.png")
    subprocess.run(["import", "-window", "root", shot], check=True, timeout=30)
    assert os.path.getsize(shot) > 0


@pytest.mark.parametrize("publish, logged", [(None, False), ("2", True)])
def test_console_messages_are_logged_in_test_builds_only(server, folder, publish, logged):
    site(server, folder)
    if publish:
        folder.program_file("publish", publish)
    p = folder.start()
    main_loaded(p)
    assert p.command("console", browser=1, message="hello console", source="app.js", line=7) is False
    p.command("plugin_crashed", browser=1, path="C:\\plugins\\flash.dll")
    folder.wait_log("Plugin crashed : C:\\plugins\\flash.dll")
    assert ("Console msg(7) - msg : hello console - src : app.js" in folder.log()) is logged


@pytest.mark.parametrize("mime, policy, changed", [
    ("application/x-shockwave-flash", 1, True),   # asked: allowed without a click
    ("application/x-shockwave-flash", 0, False),  # already allowed
    ("application/pdf", 1, False),
])
def test_flash_runs_without_a_click(server, folder, mime, policy, changed):
    _, p = start_on_site(server, folder)
    out = p.command("plugin_load", browser=1, mime=mime, url="http://127.0.0.1:9/x", policy=policy)
    assert out["changed"] is changed
    assert out["policy"] == (0 if changed or policy == 0 else policy)


def test_a_screenshot_key_equal_to_the_developer_tools_key_serves_screenshots(server, folder):
    _, p = start_on_site(server, folder, settings={"minTray": 0, "hk_shot": 635, "suppoert_hk_shot": 1})
    folder.wait_log("Hotkey register error.")
    mark = p.mark()
    p.command("post_message", hwnd=main_hwnd(p), msg=WM_HOTKEY, wparam=0, lparam=(0x7B << 16) | 2)
    folder.wait_log("Hotkey to screen shot")
    time.sleep(0.5)
    assert not [e for e in p.events[mark:] if e.get("event") == "OnAfterCreated"]


def js_single_quoted(script, prefix):
    """The text of the single-quoted literal that follows |prefix| in |script|, unescaped."""
    start = script.index(prefix) + len(prefix)
    out, i = [], start
    while script[i] != "'":
        if script[i] == "\\":
            nxt = script[i + 1]
            if nxt == "u":
                out.append(chr(int(script[i + 2:i + 6], 16)))
                i += 6
                continue
            out.append({"n": "\n", "r": "\r"}.get(nxt, nxt))
            i += 2
            continue
        out.append(script[i])
        i += 1
    return "".join(out)


@pytest.mark.parametrize("number", ["10086", "138'00\\x\u2028y", "9" * 600])
def test_a_call_link_of_a_second_start_reaches_the_page_as_one_event(server, folder, number):
    _, p = start_on_site(server, folder)
    mark = p.mark()
    assert folder.run_plain(["calledNumber=%s&autoCall=true/x" % number]) == 1
    wait_for(lambda: [s for s in scripts(p, mark) if "notifyCallEvent" in s], what="the call event")
    time.sleep(0.5)
    events = [s for s in scripts(p, mark) if "notifyCallEvent" in s]
    assert len(events) == 1
    event = json.loads(js_single_quoted(events[0], "window._nativeApi.notifyCallEvent('"))
    msg = json.loads(event["msg"])
    handed = ("calledNumber=%s&autoCall=true/x" % number)[:-2][:499]
    expected = handed[len("calledNumber="):].split("&")[0]
    assert msg["number"] == expected
