"""The page's bridge in the whole program: every request played through the engine's query
command from the site's page, what the page hears back, and queries from foreign pages refused."""
import json
import os
import time

import pytest

from client_env import start_on_site
from harness import file_url

CAPABILITIES = ('{"audioH5":true,"flash":true,"imageView":false,"screenshotV2":true,'
                '"supportVoip":true}')




def ask(p, request, frame="main", wait=1.0):
    """What the page hears: ("success", text), ("failure", code) or None (no answer)."""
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
    p.command("add_frame", browser=1, name="foreign", url=other)
    p.command("add_frame", browser=1, name="file", url="file:///C:/windows/win.ini")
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
    p.command("add_frame", browser=1, name="local", url=local)
    assert ask(p, {"type": "user", "fn": "other"}, frame="local") == ("success", "200")
