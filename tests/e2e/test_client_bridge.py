"""The page's bridge in the whole program: every request played through the engine's query
command from the site's page, what the page hears back, and queries from foreign pages refused."""
import json
import os
import time

import pytest

from client_env import start_on_site
from harness import file_url, gradient_png, screenshot
from test_client_program import wait_for

CAPABILITIES = ('{"audioH5":true,"flash":true,"imageView":false,"screenshotV2":true,'
                '"supportVoip":true}')




def visible_windows(p, window_class):
    return [w for w in p.command("find_windows", **{"class": window_class}) if w["visible"]]


def add_frame(p, name, url):
    """A sub-frame of the main page, once the page's script in it can run."""
    mark = p.mark()
    frame = p.command("add_frame", browser=1, name=name, url=url)
    p.wait_event(lambda e: e.get("event") == "OnContextCreated" and e.get("frame") == frame,
                 start=mark)
    return frame


def ask(p, request, frame="main", wait=5.0):
    """What the page hears: ("success", text), ("failure", code) or None (no answer within
    |wait| seconds: long enough for the emulated 32-bit build too)."""
    mark = p.mark()
    if not isinstance(request, str):
        request = json.dumps(request)
    call = p.command("query", browser=1, frame=frame, request=request, persistent=False)["call"]
    deadline = time.time() + wait
    while time.time() < deadline:
        for e in p.events[mark:]:
            if e.get("event") == "PageCallback" and e.get("call") == call:
                if e["kind"] == "success":
                    return ("success", e["response"])
                return ("failure", e["code"])
        time.sleep(0.05)
    return None


REQUESTS = [
    ("", ("failure", -1)),
    ("[1]", ("failure", -1)),
    ({"type": "app", "fn": "getAppVersion", "params": {}}, ("failure", -1)),
    ({"type": "Image", "fn": "screenshot"}, ("failure", -1)),
    ({"type": "image", "fn": "view", "params": {"url": "ftp://x/p.png"}}, ("failure", -1)),
    ({"type": "image", "fn": "setScreenshotAutoHidden", "params": {"hidden": True}}, ("failure", -1)),
    ({"type": "audio", "fn": "playAudio", "params": {"url": "x"}}, None),
    ({"type": "notify", "fn": "showNotification", "params": {}}, ("success", "200")),
    ({"type": "networkstatus", "status": "willonline", "ext": {"staffname": "Li"}}, None),
    ({"type": "onlinestatus", "status": 2}, None),
    ({"type": "onlinestatus", "status": 6}, ("failure", -1)),
    ({"type": "read", "fn": "notifyMesssageRead"}, ("success", "200")),
    ({"type": "user", "fn": "login", "params": {"uid": "7", "hostname": "h", "role": 5}},
     ("success", CAPABILITIES)),
    ({"type": "user", "fn": "other"}, ("success", "200")),
    ({"type": "setting", "fn": "getSettings", "params": {}}, ("failure", -1)),
    ({"type": "voip", "fn": "logout"}, ("success", "")),
    ({"type": "voip", "fn": "hangUpCall"}, ("failure", -1)),
    ({"type": "misc", "fn": "other"}, ("success", "200")),
]


def test_every_request_gets_the_answer_the_page_expects(server, client_folder):
    p = start_on_site(server, client_folder)
    for request, expected in REQUESTS:
        assert ask(p, request) == expected, request
    log = client_folder.log()
    assert "[api]audio.call ,abandon" in log
    assert "[api]online status status:1" in log
    assert "[api]setting.call getSettings,abandon" in log
    assert "[api]notify.call new msg, id:, sound:" in log


def test_screenshot_setting_is_stored(server, client_folder):
    p = start_on_site(server, client_folder)
    assert ask(p, {"type": "image", "fn": "setScreenshotAutoHidden",
                   "params": {"hidden": True}}) == ("failure", -1)
    client_folder.wait_log("[api]img.call set screenshot hidden, hidden:1")


def test_queries_from_foreign_pages_are_refused(server, client_folder):
    p = start_on_site(server, client_folder)
    other = server.url("/other").replace("127.0.0.1", "localhost")
    add_frame(p, "foreign", other)
    add_frame(p, "file", "file:///C:/windows/win.ini")
    read = {"type": "read"}
    assert ask(p, read, frame="foreign") == ("failure", -1)
    assert ask(p, read, frame="file") == ("failure", -1)
    assert ask(p, read) == ("success", "200")
    log = client_folder.log()
    assert log.count("[api]query refused from") == 2
    assert "[api]read.call" in log and log.count("[api]read.call") == 1


def test_the_local_pages_may_use_the_bridge(server, client_folder):
    p = start_on_site(server, client_folder)
    local = file_url(os.path.join(client_folder.program_dir, "res", "web", "html", "netfail.html"))
    add_frame(p, "local", local)
    assert ask(p, {"type": "user", "fn": "other"}, frame="local") == ("success", "200")


def test_a_picture_view_opens_the_viewer_on_the_downloaded_picture(server, client_folder):
    picture = gradient_png(480, 300)
    server.add("/pics/p.png", picture, mime="image/png")
    p = start_on_site(server, client_folder)
    view = {"type": "image", "fn": "view", "params": {"url": server.url("/pics/p.png")}}
    assert ask(p, view) == ("failure", -1)
    wait_for(lambda: visible_windows(p, "ImageViewForm"), what="the picture viewer")
    res = client_folder.user_path("res")

    def kept():
        names = os.listdir(res) if os.path.isdir(res) else []
        return [n for n in names if open(os.path.join(res, n), "rb").read() == picture]
    name = wait_for(kept, what="the kept picture")[0]
    assert name.endswith(".png") and "pics" not in name
    screenshot("client_bridge_picture_view.png")
    # The same address again: the kept file is shown, nothing is downloaded a second time.
    assert ask(p, view) == ("failure", -1)
    time.sleep(1)
    assert len(visible_windows(p, "ImageViewForm")) == 1
    assert len(server.requests_to("/pics/p.png")) == 1


def test_the_network_test_opens_the_settings_window_once(server, client_folder):
    p = start_on_site(server, client_folder)
    test_network = {"type": "setting", "fn": "testNetwork", "params": {}}
    assert ask(p, test_network) == ("success", "")
    [window] = wait_for(lambda: visible_windows(p, "AppSettingForm"), what="the settings window")
    assert window["title"] == "设置"
    # The test runs: its ping writes into the user-data folder.
    wait_for(lambda: any(n.startswith("tessaly_log_ping_") for n in os.listdir(client_folder.user_data)),
             what="the ping output")
    screenshot("client_bridge_network_test.png")
    # Open already: the same window comes to the front.
    assert ask(p, test_network) == ("success", "")
    time.sleep(1)
    assert [w["hwnd"] for w in visible_windows(p, "AppSettingForm")] == [window["hwnd"]]


def test_a_login_turns_off_a_chat_assistant_left_marked_open(server, client_folder):
    # "chatHelperOpen" false is the assistant shown: a flag left so by an earlier run is toggled
    # back by the chat assistant itself a second after the login.
    p = start_on_site(server, client_folder, settings={"minTray": 0, "chatHelperOpen": 0})
    login = {"type": "user", "fn": "login",
             "params": {"uid": "7", "hostname": "h", "role": 0, "chatHelperAuthority": True}}
    assert ask(p, login) == ("success", CAPABILITIES)
    wait_for(lambda: client_folder.setting("chatHelperOpen") == 1, timeout=10,
             what="the chat assistant's flag turned back")
