"""The page's bridge in the whole program: every request played through the engine's query
command from the site's page, what the page hears back, and queries from foreign pages refused."""
import json
import os
import time

import pytest

from client_env import page_buttons, start_on_site
from harness import Answer, file_url, gradient_png, screenshot
from test_client_program import event_index, wait_failure_page, wait_for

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


def add_frame(p, name, url):
    """A subframe of the main page on |url|, once its page has a script context to query from."""
    mark = p.mark()
    frame = p.command("add_frame", browser=1, name=name, url=url)
    p.wait_event(lambda e: e.get("event") == "OnContextCreated" and e.get("frame") == frame,
                 start=mark)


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


def test_after_the_sender_check_one_handler_reads_each_request(server, client_folder):
    """The router offers a query to the sender check, then to the one handler that reads the
    request (a page's request may be a quarter of a megabyte) and serves every function; read
    once per handler, it was copied and parsed again for each."""
    p = start_on_site(server, client_folder)
    for request, expected in [({"type": "setting", "fn": "getSettings",
                                "params": {"a": "\u4e2d" * 20000}}, ("failure", -1)),
                              ({"type": "app", "fn": "getAppVersion"}, ("failure", -1)),
                              ({"type": "misc", "fn": "other"}, ("success", "200"))]:
        mark = p.mark()
        result = p.command("query", browser=1, frame="main", request=json.dumps(request),
                           persistent=False)
        heard = p.wait_event(lambda e: e.get("event") == "PageCallback"
                             and e.get("call") == result["call"], start=mark)
        assert (heard["kind"], heard.get("response", heard.get("code"))) == expected, heard
        offers = [e["args"]["handler_index"] for e in p.named("Router::OnQuery", mark)
                  if e["args"]["query_id"] == result["query_id"]]
        assert offers == [0, 1], (request["type"], offers)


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


def failure_page_shown(p, start):
    """Waits until the client has given up on its page and its failure page has loaded."""
    at = event_index(p, wait_failure_page(p, start))
    p.wait_event(lambda e: e.get("event") == "OnLoadEnd" and e.get("browser") == 1, start=at)
    p.wait_event("OnContextCreated", start=at)


def navigated_to(p, url, start):
    p.wait_event(lambda e: e.get("event") == "OnBeforeBrowse" and e.get("browser") == 1
                 and e["args"]["url"] == url, start=start, timeout=20)


def test_the_failure_pages_buttons_reach_the_client(server, client_folder):
    # The site is down: the client retries, then shows its own failure page, whose buttons send
    # what the page's script sends.
    buttons = page_buttons(client_folder.program_dir, "netfail.html")
    assert sorted(buttons) == sorted(["刷新", "返回首页", "网络检测"])
    assert all(len(sent) == 1 for sent in buttons.values())
    server.add_answer("/", Answer(drop=True))
    domain = server.url("").rstrip("/")
    client_folder.domain(domain)
    client_folder.settings({"minTray": 0})
    p = client_folder.start()
    failure_page_shown(p, 0)
    [page] = [b["url"] for b in p.command("list_browsers") if b["browser"] == 1]
    assert page.endswith("/res/web/html/netfail.html")
    # It gave up after ten waits on the waiting page, each followed by a reload of the site.
    urls = [e["args"]["url"] for e in p.named("OnBeforeBrowse") if e.get("browser") == 1]
    urls = urls[:urls.index(page)]
    assert urls.count(domain) == 11 and len([u for u in urls if u.endswith("load.html")]) == 10
    screenshot("client_bridge_failure_page.png")

    assert ask(p, buttons["网络检测"][0]) == ("success", "")
    wait_for(lambda: visible_windows(p, "AppSettingForm"), what="the settings window")
    screenshot("client_bridge_failure_page_network_test.png")

    mark = p.mark()
    answer = ask(p, buttons["刷新"][0])
    assert answer in (("success", "200"), None)  # the page may be gone before it hears back
    navigated_to(p, domain, mark)
    client_folder.wait_log("[api]user.call refresh %s" % domain)

    # Still down: the same road ends on the failure page again, and its other button works too.
    failure_page_shown(p, mark)
    # The site is back: going home loads it, and the client keeps it.
    server.add("/", "<html><head><title>Work</title></head><body>Work</body></html>")
    mark = p.mark()
    answer = ask(p, buttons["返回首页"][0])
    assert answer in (("success", "200"), None)
    navigated_to(p, domain, mark)
    loaded = p.wait_event(lambda e: e.get("event") == "OnLoadEnd" and e.get("browser") == 1,
                          start=mark)
    assert loaded["args"]["httpStatusCode"] == 200
    time.sleep(1)
    [page] = [b["url"] for b in p.command("list_browsers") if b["browser"] == 1]
    assert page.rstrip("/") == domain
    assert not [e for e in p.named("OnLoadError", start=mark) if e.get("browser") == 1]
    assert "[api]query refused from" not in client_folder.log()


def test_a_site_address_with_a_path_keeps_the_bridge(server, client_folder):
    # As a deployment writes it: the program folder's "la" names the site with a port, a path,
    # upper-case letters and a trailing slash.
    port = server.http.server_address[1]
    site = "http://LocalHost:%d/Login/" % port
    server.add("/Login/", "<html><head><title>Login</title></head><body>Login</body></html>")
    client_folder.program_file("la", site)
    client_folder.settings({"minTray": 0})
    p = client_folder.start()
    p.wait_event(lambda e: e.get("event") == "OnLoadEnd" and e.get("browser") == 1, timeout=60)
    p.wait_event("OnContextCreated")
    assert ask(p, {"type": "read"}) == ("success", "200")
    assert ask(p, {"type": "user", "fn": "other"}) == ("success", "200")
    # Pages of the same site open inside the client.
    mark = p.mark()
    p.command("open_popup", browser=1, frame="main", url="http://localhost:%d/chat/1" % port)
    assert p.wait_event("OnBeforePopup", start=mark)["result"] is False
    assert "[api]query refused from" not in client_folder.log()


def test_a_feedback_request_may_leave_out_the_token_the_report_and_the_numbers(server,
                                                                              client_folder):
    server.add("/lbs", json.dumps({"upload": [server.url("/up")]}), mime="application/json")
    server.add("/up/logs/fb_1702", "ok")
    client_folder.server_conf({"uploadHostLookupAddress": server.url("/lbs")})
    p = start_on_site(server, client_folder)
    feedback = {"type": "misc", "fn": "feedback", "params": {"b": "logs", "f": "fb_1702"}}
    # Until the upload host is known the request is declined (and starts the lookup).
    answers = []
    for _ in range(20):
        answers.append(ask(p, feedback))
        if answers[-1] != ("failure", -1):
            break
        time.sleep(0.5)
    assert answers[-1] == ("success", "200"), answers
    assert server.requests_to("/lbs")
    [upload] = wait_for(lambda: server.requests_to("/up/logs/fb_1702"), what="the upload")
    assert upload.body.startswith(b"PK")
    assert "Feedback params error" not in client_folder.log()
    # Only a member of another kind declines the request.
    wrong = {"type": "misc", "fn": "feedback",
             "params": {"b": "logs", "f": "fb_1702", "id": "11"}}
    assert ask(p, wrong) == ("failure", -1)
    client_folder.wait_log("Feedback params error")

