"""Roads through the whole client, each from its start to its end: a protocol link opened through
the system reaching the running client, leaving through the tray menu's exit, and feedback packed
and uploaded. Driven through the engine's channel and the VoIP SDK's control, as a page, the
system and the user would drive them."""
import io
import json
import os
import re
import time
import zipfile

import pytest

from client_env import (e2e_build_dir, list_windows, needs_test_hooks, run_plain, start_on_site,
                        wine_traced)
from harness import TelsdkControl, screenshot, windows_path
from test_client_bridge import ask
from test_client_program import (IDCANCEL, IDOK, WM_CLOSE, dialog, dialogs, folder,  # noqa: F401
                                 js_single_quoted, main_hwnd, scripts, wait_for)

WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONUP = 0x0201, 0x0202, 0x0205
MK_LBUTTON = 0x0001
TRAY_CALLBACK = 0x0400 + 1  # the tray icon's callback message, for icon 1
TRAY_WINDOW_CLASS = "orbanel_tray_icon_class_name"
MENU_TITLE = "菜单"


def window_info(p, hwnd=None):
    return p.command("window_info", hwnd=hwnd or main_hwnd(p))


def hide_to_tray(p):
    p.command("post_message", hwnd=main_hwnd(p), msg=WM_CLOSE, wparam=0, lparam=0)
    wait_for(lambda: not window_info(p)["visible"], what="the window hidden to the tray")


def call_scripts(p, start):
    return [s for s in scripts(p, start) if s.startswith("window._nativeApi.notifyCallEvent(")]


@pytest.fixture
def protocol(folder):  # noqa: F811
    """The URL protocol registered for this test's program folder by the installer's own list."""
    tool = os.path.join(e2e_build_dir(), "e2e_register_protocol.exe")
    assert run_plain(tool, [windows_path(folder.program_dir)]) == 0
    yield
    run_plain(tool, ["--remove"])


def open_link(folder, link):  # noqa: F811
    """Opens |link| as a browser hands a link of another program to the system: through the
    shell, which starts what the protocol's command names (in the environment of this test's
    user). Waits for that program's end and returns its exit code."""
    return run_plain("start", ["/wait", link], env=folder.env())


def test_a_protocol_link_reaches_the_client_in_the_tray_through_a_second_start(server, folder,
                                                                              protocol):
    p = start_on_site(server, folder, settings={"minTray": 1})
    hide_to_tray(p)
    mark = p.mark()
    # A page's call link; the browser hands it over with a slash after it.
    link = "CorvaneTessalyProtocol://calledNumber=10086&autoCall=true/"
    assert open_link(folder, link) == 1  # the second start handed the link over and ended
    [script] = wait_for(lambda: call_scripts(p, mark), what="the call event in the page")
    assert script == (r"""window._nativeApi.notifyCallEvent('{"eventType":"call", "msg" : """
                      r""""{\\"autocall\\":true, \\"number\\":\\"10086\\"}"}');""")
    event = json.loads(js_single_quoted(script, "window._nativeApi.notifyCallEvent('"))
    assert json.loads(event["msg"]) == {"autocall": True, "number": "10086"}
    # The agent sees the call: the main window is back from the tray, in front.
    info = wait_for(lambda: (lambda i: i if i["visible"] and i["foreground"] else None)(
        window_info(p)), what="the main window shown in front")
    assert not info["iconic"]
    screenshot("client_lifecycle_protocol_link.png")
    log = folder.log()
    # The second start got the link as the shell's command made it, found the running client
    # and ended without starting a client of its own.
    assert '------- lpCmdLine ("%s")-------' % link in log
    assert re.search(r"windowHwn: [1-9]", log)
    assert log.count("------- start app (0)-------") == 2 and log.count("app: run message loop") == 1
    assert "calledNumber= 10086  autoCall=true" in log
    time.sleep(0.5)
    assert len(call_scripts(p, mark)) == 1
    assert [b["browser"] for b in p.command("list_browsers")] == [1]


def tray_window(p):
    [tray] = [w for w in p.command("find_windows", **{"class": TRAY_WINDOW_CLASS})
              if w["pid"] == window_info(p)["pid"]]
    return tray["hwnd"]


def open_tray_menu(p):
    """A right click on the tray icon, as the shell reports it to the icon's window."""
    p.command("post_message", hwnd=tray_window(p), msg=TRAY_CALLBACK, wparam=1, lparam=WM_RBUTTONUP)
    return wait_for(lambda: [w for w in p.command("find_windows", title=MENU_TITLE) if w["visible"]],
                    what="the tray menu")[0]


def click(p, hwnd, x, y):
    at = (y << 16) | x
    p.command("post_message", hwnd=hwnd, msg=WM_LBUTTONDOWN, wparam=MK_LBUTTON, lparam=at)
    p.command("post_message", hwnd=hwnd, msg=WM_LBUTTONUP, wparam=0, lparam=at)


def choose_quit(p, menu):
    # "退出" is the menu's last item: 32 pixels high above the list's 6-pixel bottom padding.
    left, top, right, bottom = menu["rect"]
    click(p, menu["hwnd"], (right - left) // 2, bottom - top - 6 - 16)


def box_text(box):
    return [w["title"] for w in list_windows(children_of=box["hwnd"]) if w["class"] == "Static"
            and w["title"]]


def quit_steps_traced(trace):
    """What the client's own trace of Wine (its notification-area and MCI channels) shows of
    the quit: whether the tray icon was deleted and whether the sound window was destroyed."""
    icon_deleted = any(re.search(r"dwMessage = 2\b", text)
                       for _, text in wine_traced(trace, "systray", "Shell_NotifyIconW"))
    calls = [text for _, text in wine_traced(trace, "mci", "MCIWndProc")]
    windows = {m.group(1) for m in (re.match(r"([0-9A-Fa-f]+) ", text) for text in calls) if m}
    destroyed = {w for w in windows for text in calls if text.startswith("%s 0002 " % w)}
    return icon_deleted, len(windows) == 1 and destroyed == windows


@needs_test_hooks  # the microphone count for the VoIP log-in
def test_exit_from_the_tray_menu_asks_logs_out_and_ends_clean(server, folder):  # noqa: F811
    sdk = TelsdkControl()
    env = {"TESSALY_TEST_AUDIO_CAPTURE_DEVICES": "1"}
    env.update(sdk.env())
    # Wine's trace of the tray and the sound window, in the client's standard error.
    env["WINEDEBUG"] = "trace+systray,trace+mci"
    trace = os.path.join(folder.root, "wine-trace.txt")
    server.add("/", "<html><head><title>Work</title></head><body>Work</body></html>")
    domain = server.url("").rstrip("/")
    folder.domain(domain)
    folder.settings({"minTray": 1})
    p = folder.start(env=env, stderr_path=trace)
    p.wait_event(lambda e: e.get("event") == "OnLoadingStateChange" and e.get("browser") == 1
                 and not e["args"]["isLoading"], timeout=30)
    login = {"type": "voip", "fn": "login",
             "params": {"voipUser": "agent7", "voipPwd": "pw", "voipKey": "key"}}
    assert ask(p, login) == ("success", "")
    sdk.connect()
    sdk.close()

    # With "minTray" on, closing the window only hides it.
    hide_to_tray(p)
    assert dialogs(p) == []

    # The tray menu's exit asks; Cancel keeps everything as it was.
    menu = open_tray_menu(p)
    screenshot("client_lifecycle_tray_menu.png")
    choose_quit(p, menu)
    box = dialog(p)
    assert box["title"] == "提示" and box_text(box) == ["确定退出CorvaneTessaly？"]
    screenshot("client_lifecycle_exit_question.png")
    mark = p.mark()
    p.command("post_message", hwnd=box["hwnd"], msg=0x0111, wparam=IDCANCEL, lparam=0)
    wait_for(lambda: not dialogs(p), what="the question closed")
    time.sleep(0.5)
    assert scripts(p, mark) == [] and p.proc.poll() is None
    assert not window_info(p)["visible"]
    # Cancelled: the next close hides to the tray again, without a question.
    p.command("post_message", hwnd=main_hwnd(p), msg=WM_CLOSE, wparam=0, lparam=0)
    time.sleep(1)
    assert dialogs(p) == [] and "receive wm_close" not in folder.log()

    # The exit again, answered OK: the page goes to the logout address with its token.
    choose_quit(p, open_tray_menu(p))
    box = dialog(p)
    mark = p.mark()
    p.command("post_message", hwnd=box["hwnd"], msg=0x0111, wparam=IDOK, lparam=0)
    [logout] = wait_for(lambda: scripts(p, mark), what="the logout script")
    assert logout == "location.href='%s/api/kefu/logout?token='+window.setting.token" % domain
    # The page follows it and the site sends it to its login page: the client ends.
    server.add("/api/kefu/logout", json.dumps({"redirectUrl": domain + "/login"}),
               mime="application/json")
    server.add("/login", "<html><head><title>Login</title></head><body>Login</body></html>")
    p.command("navigate", url=domain + "/api/kefu/logout?token=t0k")
    assert p.wait_exit(30) == 0
    log = folder.log()
    order = ["receive wm_close", "[voip]uninit start", "app: leave message loop",
             "------- exit app -------"]
    assert [log.index(line) for line in order] == sorted(log.index(line) for line in order)
    assert "[voip]no inited before" not in log
    with open(folder.user_path("voip.log"), encoding="utf-8", errors="replace") as f:
        assert "TELSDK_UnInitialize" in f.read()
    # The client itself took its tray icon away and its sound window went.
    assert quit_steps_traced(trace) == (True, True)


DUMP = "20240102_030405.dmp"
LOG_MEMBERS = ["web_log.txt.bk", "tessaly_log.txt.bk", "tessaly_http_log.txt.bk", "voip.log.bk"]


def zip_members(data):
    with zipfile.ZipFile(io.BytesIO(data)) as archive:
        assert archive.testzip() is None
        return {info.filename: archive.read(info) for info in archive.infolist()}, \
            [info.filename for info in archive.infolist()]


def test_feedback_packs_the_logs_and_uploads_them_to_the_configured_storage(server, folder):  # noqa: F811
    # As a deployment configures it: the storage's host lookup in the server configuration.
    folder.server_conf({"uploadHostLookupAddress": server.url("/lbs")})
    server.add("/lbs", json.dumps({"lbs": server.url("/lbs"), "upload": [server.url("/store")]}),
               mime="application/json")
    server.add("/store/tessaly-logs/fb_7_1702", "ok")
    server.add("/api/log/up/pc", "ok")
    # A crash dump from an earlier run waits in the dump list.
    folder.user_file(DUMP, b"MDMP" + bytes(60))
    folder.user_file("dumplist", json.dumps([DUMP]))
    p = start_on_site(server, folder)
    site = server.url("").rstrip("/")
    feedback = {"type": "misc", "fn": "feedback",
                "params": {"b": "tessaly-logs", "f": "fb_7_1702", "id": 7, "cid": 12, "sid": 3,
                           "k": "tok-5", "s": site}}
    # Declined until the start's host lookup has answered, then taken.
    answer = wait_for(lambda: (lambda a: a if a != ("failure", -1) else None)(ask(p, feedback)),
                      what="the feedback request taken")
    assert answer == ("success", "200")

    [upload] = wait_for(lambda: server.requests_to("/store/tessaly-logs/fb_7_1702"),
                        what="the upload")
    assert upload.target == "/store/tessaly-logs/fb_7_1702?version=1.0&offset=0&complete=true"
    assert upload.header("x-pemo-token") == "tok-5"
    members, order = zip_members(upload.body)
    assert order == [n for n in LOG_MEMBERS + [DUMP + ".bk"] if n in members]
    assert "tessaly_log.txt.bk" in members and members[DUMP + ".bk"] == b"MDMP" + bytes(60)
    # The client log as it stood when packed: whole lines, the request's own among them.
    packed = members["tessaly_log.txt.bk"]
    with open(folder.user_path("tessaly_log.txt"), "rb") as f:
        log_now = f.read()
    assert log_now.startswith(packed) and packed.endswith(b"\r\n")
    assert b"[api]misc.call feedback" in packed

    # The outcome is reported to the page's server; the uploaded dump leaves the list.
    [report] = wait_for(lambda: server.requests_to("/api/log/up/pc"), what="the report")
    assert report.method == "POST"
    assert report.target == "/api/log/up/pc?f=fb_7_1702&id=7&cid=12&sid=3&ret=1"
    folder.wait_log("Feedback complete (200) ")
    with open(folder.user_path("dumplist"), encoding="utf-8") as f:
        assert json.load(f) == []
    with open(folder.user_path("fb_7_1702.zip"), "rb") as f:
        assert f.read() == upload.body
    assert [n for n in os.listdir(folder.user_data) if n.endswith(".bk")] == []
