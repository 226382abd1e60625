"""The browser engine stand-in as a whole: processes, windows, navigation, the query bridge,
popups, menus, downloads and closing, driven through the test client and the automation channel."""
import json
import os
import signal
import socket
import time

import pytest

from harness import ProgramError, wait_pids_gone

LOAD_EVENTS = ("OnBeforeBrowse", "OnLoadingStateChange", "OnLoadStart", "OnAddressChange", "OnLoadEnd",
               "OnLoadError")


def load_sequence(program, start=0):
    out = []
    for e in program.events[start:]:
        name = e.get("event")
        if name not in LOAD_EVENTS:
            continue
        args = e.get("args", {})
        if name == "OnLoadingStateChange":
            name += "(%s)" % str(args["isLoading"]).lower()
        elif name == "OnLoadEnd":
            name += "(%d)" % args["httpStatusCode"]
        elif name == "OnLoadError":
            name += "(%d)" % args["errorCode"]
        out.append(name)
    return out


def loaded(program, start=0):
    return program.wait_event(lambda e: e.get("event") == "OnLoadingStateChange" and not e["args"]["isLoading"],
                              start=start)


def query(program, request, **kw):
    """Sends a query from the page; returns (query id, the page's callback event)."""
    mark = program.mark()
    result = program.command("query", request=request, **kw)
    cb = program.wait_event(lambda e: e.get("event") == "PageCallback" and e["call"] == result["call"], start=mark)
    return result["query_id"], cb


def test_navigation_callbacks_come_in_order_over_http(server, start_client):
    server.add("/page", "<html><head><title>Hello page</title></head><body>Hello</body></html>")
    p = start_client(server.url("/page"))
    loaded(p)
    assert load_sequence(p) == ["OnBeforeBrowse", "OnLoadingStateChange(true)", "OnLoadStart", "OnAddressChange",
                                "OnLoadEnd(200)", "OnLoadingStateChange(false)"]
    names = [e["event"] for e in p.events if e.get("browser") == 1]
    assert names.index("OnAfterCreated") < names.index("OnBeforeBrowse")
    browsers = p.command("list_browsers")
    assert browsers[0]["title"] == "Hello page"
    window = p.command("window_info", hwnd=browsers[0]["hwnd"])
    assert window["class"] == "CefBrowserWindow" and window["title"] == "Test client" and window["visible"]


def test_renderer_is_a_sub_process_of_the_same_kind(server, start_client):
    server.add("/p", "<html>x</html>")
    p = start_client(server.url("/p"))
    loaded(p)
    launch = p.wait_event("OnBeforeChildProcessLaunch")
    assert "--type=renderer" in launch["args"]["command_line"]
    for name in ("OnRenderThreadCreated", "OnWebKitInitialized", "OnBrowserCreated", "OnContextCreated"):
        e = p.wait_event(name)
        assert e["process"] == "renderer" and e["pid"] != p.proc.pid
    assert p.named("OnRenderProcessThreadCreated")[0]["args"]["extra_info"] == ["from-browser"]
    assert "--disable-gpu" in p.command("engine_command_line")


def test_load_rule_error_reaches_the_client(start_client):
    p = start_client("about:blank")
    loaded(p)
    p.command("load_rule", url="http://127.0.0.1:9/down", error=-105)
    mark = p.mark()
    p.command("navigate", url="http://127.0.0.1:9/down")
    loaded(p, mark)
    assert load_sequence(p, mark) == ["OnBeforeBrowse", "OnLoadingStateChange(true)", "OnLoadStart",
                                      "OnAddressChange", "OnLoadError(-105)", "OnLoadingStateChange(false)"]


def test_certificate_refused_ends_as_load_error_and_accepted_loads(server, start_client):
    server.add("/secure", "<html><title>s</title></html>")
    server.add("/trusted", "<html><title>t</title></html>")
    p = start_client(server.url("/secure", secure=True))
    loaded(p)
    cert = p.wait_event("OnCertificateError")
    assert cert["args"]["cert_error"] == -202 and cert["result"] is False
    assert load_sequence(p)[-2] == "OnLoadError(-202)"
    mark = p.mark()
    p.command("navigate", url=server.url("/trusted", secure=True))
    loaded(p, mark)
    assert p.wait_event("OnCertificateError", start=mark)["result"] is True
    assert "OnLoadEnd(200)" in load_sequence(p, mark)


def test_unclaimed_query_fails_with_canceled(server, start_client):
    server.add("/p", "<html>x</html>")
    p = start_client(server.url("/p"))
    loaded(p)
    _, cb = query(p, "nobody-claims-this")
    assert cb["kind"] == "failure" and cb["code"] == -1 and cb["message"] == "The query has been canceled"


def test_handlers_are_asked_in_the_order_they_were_added(server, start_client):
    server.add("/p", "<html>x</html>")
    p = start_client(server.url("/p"))
    loaded(p)
    assert query(p, "both")[1]["response"] == "A"
    assert query(p, "b:1")[1]["response"] == "B:1"
    assert query(p, "fail:42")[1]["code"] == 42


def test_query_answered_later_and_from_the_file_thread(server, start_client):
    server.add("/p", "<html>x</html>")
    p = start_client(server.url("/p"))
    loaded(p)
    t0 = time.time()
    _, cb = query(p, "late:400:x")
    assert cb["response"] == "late:x" and time.time() - t0 >= 0.35
    assert query(p, "thread-file")[1]["response"] == "file-thread"


def test_renderer_sends_what_it_answers_to_one_message_in_one_write(server, start_client):
    """The page's query goes up with the call's result, the page's callback with the renderer's
    report of the answer: each pair in one write, so the browser process reads (and wakes) once
    for each, twice for the round trip."""
    server.add("/page", "<html><body>Page</body></html>")
    p = start_client(server.url("/page"))
    loaded(p)

    def round_trip(request):
        mark = p.mark()
        query(p, request)
        p.wait_event(lambda e: e.get("event") == "Renderer::OnProcessMessageReceived"
                     and e["args"]["name"] == "cefQueryMsg", start=mark)
        return p.command("list_browsers")[0]["renderer_reads"]

    before = round_trip("b:first")
    assert round_trip("b:second") - before == 2


def late_reader_lines(p, last, timeout=10):
    """The lines a connection that comes now gets (the channel's record of recent events first,
    then the live ones), up to the first event for which |last| is true."""
    with socket.create_connection(("127.0.0.1", p.port), timeout=timeout) as sock:
        sock.sendall((json.dumps({"token": p.token}) + "\n").encode())
        lines = []
        with sock.makefile("rb") as f:
            assert json.loads(f.readline()).get("hello") == "cefstandin"
            for line in f:
                lines.append(line)
                if last(json.loads(line)):
                    return lines
    raise AssertionError("the last event not among %d lines" % len(lines))


def test_a_late_reader_gets_a_huge_query_s_events_in_short(server, start_client):
    """The record of recent events keeps a huge line as its event's name, ids and time, its size
    and its head: a late reader still finds the events by name, and the engine does not keep a
    quarter-megabyte page query in memory for each callback that reported it."""
    server.add("/p", "<html>x</html>")
    p = start_client(server.url("/p"))
    loaded(p)
    huge = "echo:" + "\u4e2d" * 90000 + "x" * 30000
    query_id, cb = query(p, huge)
    assert cb["response"] == "A:" + huge[len("echo:"):]  # the live reader gets it whole
    _, end = query(p, "end-of-record")
    lines = late_reader_lines(p, lambda e: e.get("event") == "PageCallback"
                              and e.get("call") == end["call"])
    assert max(len(line) for line in lines) < 8192, sorted(len(line) for line in lines)[-5:]
    short = [json.loads(line) for line in lines if b'"shortened"' in line]
    names = [e["event"] for e in short]
    assert {"Router::OnQuery", "OnProcessMessageReceived", "PageCallback"} <= set(names), names
    for e in short:
        assert e["shortened"]["bytes"] > len(huge.encode()), e
        head = e["shortened"]["head"]
        assert head.startswith("{") and len(head.encode()) <= 256, e
        assert e["browser"] == 1 and "args" not in e, e
    on_query = [e for e in short if e["event"] == "Router::OnQuery"]
    assert all(e["us"] > 0 and e["frame"] for e in on_query), on_query


def test_cancelled_query_tells_the_handler_and_drops_the_late_answer(server, start_client):
    server.add("/p", "<html>x</html>")
    p = start_client(server.url("/p"))
    loaded(p)
    mark = p.mark()
    result = p.command("query", request="keep")
    p.command("cancel_query", query_id=result["query_id"])
    canceled = p.wait_event("Router::OnQueryCanceled", start=mark)
    assert query(p, "answer-kept")[1]["response"] == "ok"
    p.wait_event("Router::AnswerDropped", start=mark)
    assert not [e for e in p.named("PageCallback", mark) if e["call"] == result["call"]]
    assert canceled["args"]["query_id"] > 0


def test_navigation_away_cancels_pending_queries(server, start_client):
    server.add("/p", "<html>x</html>")
    server.add("/q", "<html>y</html>")
    p = start_client(server.url("/p"))
    loaded(p)
    mark = p.mark()
    p.command("query", request="keep")
    p.command("navigate", url=server.url("/q"))
    p.wait_event("Router::OnQueryCanceled", start=mark)
    loaded(p, mark)
    assert query(p, "echo:again")[1]["response"] == "A:again"


def page_with_a_sub_frame(server, start_client):
    """A loaded page with a sub-frame "child" that has its script context: (program, frame)."""
    server.add("/p", "<html>x</html>")
    server.add("/sub", "<html>sub</html>")
    p = start_client(server.url("/p"))
    loaded(p)
    mark = p.mark()
    frame = p.command("add_frame", name="child", url=server.url("/sub"))
    p.wait_event(lambda e: e.get("event") == "OnContextCreated" and e.get("frame") == frame, start=mark)
    return p, frame


def test_sub_frame_can_query_once_it_has_a_context(server, start_client):
    p, frame = page_with_a_sub_frame(server, start_client)
    assert query(p, "echo:sub", frame=frame)[1]["response"] == "A:sub"


@pytest.mark.parametrize("how", ["navigate", "crash and reload"])
def test_a_new_main_document_lets_the_old_sub_frames_go(server, start_client, how):
    p, frame = page_with_a_sub_frame(server, start_client)
    mark = p.mark()
    if how == "crash and reload":
        p.command("crash_renderer")
        p.wait_event("OnRenderProcessTerminated", start=mark)
    p.command("navigate", url=server.url("/p"))
    loaded(p, mark)
    p.wait_event(lambda e: e.get("event") == "OnContextCreated" and e.get("frame_is_main"), start=mark)
    assert [f["main"] for f in p.command("list_browsers")[0]["frames"]] == [True]
    with pytest.raises(ProgramError):
        p.command("query", frame=frame, request="echo:gone")
    if how == "navigate":  # the renderer that held its script context lets it go too
        p.wait_event(lambda e: e.get("event") == "OnContextReleased" and e.get("frame") == frame, start=mark)


def test_renderer_crash_reports_termination_and_cancels_queries(server, start_client):
    server.add("/p", "<html>x</html>")
    p = start_client(server.url("/p"))
    loaded(p)
    mark = p.mark()
    p.command("query", request="keep")
    p.command("crash_renderer")
    term = p.wait_event("OnRenderProcessTerminated", start=mark)
    assert term["args"]["status"] == 2  # crashed
    p.wait_event("Router::OnQueryCanceled", start=mark)
    mark = p.mark()
    p.command("navigate", url=server.url("/p"))
    loaded(p, mark)
    assert query(p, "echo:back")[1]["response"] == "A:back"


def test_popup_opens_a_browser_of_the_same_client_unless_refused(server, start_client):
    server.add("/p", "<html>x</html>")
    server.add("/pop", "<html><title>pop</title></html>")
    p = start_client(server.url("/p"))
    loaded(p)
    created = p.command("open_popup", url=server.url("/pop"))
    assert created["created"]
    p.wait_event(lambda e: e.get("event") == "OnAfterCreated" and e.get("browser") == created["browser"])
    titles = [w["title"] for w in p.command("find_windows", **{"class": "CefBrowserWindow"})]
    assert "Test popup" in titles
    assert not p.command("open_popup", url=server.url("/blocked"))["created"]


def test_context_menu_shows_the_built_model_and_runs_unclaimed_commands(server, start_client):
    server.add("/p", "<html>x</html>")
    p = start_client(server.url("/p"))
    loaded(p)
    result = p.command("context_menu", params={"x": 10, "y": 10, "type_flags": 1}, command=26500)
    ids = [i.get("id") for i in result["model"]]
    assert ids == [100, 101, None, 131, 132, None, 26500]
    assert result["model"][0]["enabled"] is False  # no history to go back to
    assert p.named("OnContextMenuCommand")[-1]["result"] is True
    assert not p.named("StandardMenuCommand")
    p.command("context_menu", params={"x": 10, "y": 10, "type_flags": 1}, command=132)
    assert p.named("StandardMenuCommand")[-1]["args"]["command_id"] == 132
    with pytest.raises(ProgramError):
        p.command("context_menu", params={"x": 1, "y": 1, "type_flags": 1}, command=100)


def test_download_is_saved_only_when_continued(server, start_client):
    server.add("/p", "<html>x</html>")
    server.add("/f.bin", b"payload", mime="application/octet-stream")
    p = start_client(server.url("/p"))
    loaded(p)
    mark = p.mark()
    p.command("download", url=server.url("/f.bin"), suggested_name="keep.bin")
    done = p.wait_event(lambda e: e.get("event") == "OnDownloadUpdated" and e["args"]["item"]["complete"], start=mark)
    with open(os.path.join(p.download_dir, "keep.bin"), "rb") as f:
        assert f.read() == b"payload"
    mark = p.mark()
    p.command("download", url=server.url("/f.bin"), suggested_name="drop.bin")
    p.wait_event(lambda e: e.get("event") == "OnDownloadUpdated" and e["args"]["item"]["canceled"], start=mark)
    assert not os.path.exists(os.path.join(p.download_dir, "drop.bin"))
    assert done["args"]["item"]["received"] == 7


def test_keys_and_focus_reach_the_client(server, start_client):
    server.add("/p", "<html>x</html>")
    p = start_client(server.url("/p"))
    loaded(p)
    assert p.command("key", key_code=0x71) is True  # F2: the client's shortcut
    assert p.named("OnPreKeyEvent")[-1]["result"] is True
    assert p.command("key", key_code=27) is False
    assert p.named("OnKeyEvent")
    assert p.command("focus", source="system") is True
    assert p.named("OnSetFocus")[-1]["args"]["source"] == 1


def test_close_runs_before_unload_then_do_close_and_ends_the_program(server, start_client):
    server.add("/p", "<html>x</html>")
    p = start_client(server.url("/p"))
    loaded(p)
    p.command("before_unload", message="please stay")
    mark = p.mark()
    p.command("close_browser")
    p.wait_event("OnBeforeUnloadDialog", start=mark)
    time.sleep(0.3)
    assert not p.named("DoClose", mark) and len(p.command("list_browsers")) == 1
    p.command("before_unload", message="bye")
    mark = p.mark()
    p.command("close_browser")
    steps = ("BrowserWindow::WM_CLOSE", "OnBeforeUnloadDialog", "DoClose", "OnBeforeClose")
    seen = [p.wait_event(n, start=mark) for n in steps]
    positions = [p.events.index(e) for e in seen]
    assert positions == sorted(positions)
    assert p.wait_exit(30) == 0


def test_channel_refuses_connections_without_the_token(start_client):
    p = start_client()
    with socket.create_connection(("127.0.0.1", p.port), timeout=10) as s:
        s.sendall(b'{"token": "wrong"}\n')
        s.settimeout(10)
        assert s.recv(100) == b""
    with socket.create_connection(("127.0.0.1", p.port), timeout=10) as s:
        s.sendall(b'{"cmd": "ping", "id": 1}\n')
        s.settimeout(10)
        assert s.recv(100) == b""
    assert p.command("ping") == "pong"


def test_a_silent_server_times_out(start_client):
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)
    try:
        p = start_client("about:blank")
        loaded(p)
        p.command("network_timeout", ms=700)
        mark = p.mark()
        p.command("navigate", url="http://127.0.0.1:%d/never" % listener.getsockname()[1])
        loaded(p, mark)
        assert load_sequence(p, mark)[-2] == "OnLoadError(-7)"
    finally:
        listener.close()


def test_url_request_answers_on_the_creating_thread(server, start_client):
    server.add("/p", "<html>x</html>")
    server.add("/data", b"some data", mime="text/plain")
    p = start_client(server.url("/p"))
    loaded(p)
    assert query(p, "fetch:" + server.url("/data"))[1]["response"] == "200:some data"
    assert query(p, "fetch:" + server.url("/missing"))[1]["response"].startswith("404:")
    assert query(p, "fetch:http://www.example.com/")[1]["response"] == "error:-105"


def test_file_dialog_takes_the_tests_answer(server, start_client):
    server.add("/p", "<html>x</html>")
    p = start_client(server.url("/p"))
    loaded(p)
    p.command("file_dialog_answer", paths=["C:\\out\\shot.png"])
    assert query(p, "file-dialog")[1]["response"] == "C:\\out\\shot.png"
    run = p.named("CefBrowserHost::RunFileDialog")[-1]["args"]
    assert run["mode"] == 3 | 0x01000000 and run["default_file_path"] == "name.png"
    p.command("file_dialog_answer", paths=[])
    assert query(p, "file-dialog")[1]["response"] == ""


def test_devtools_open_a_browser_of_the_given_client(server, start_client):
    server.add("/p", "<html>x</html>")
    p = start_client(server.url("/p"))
    loaded(p)
    mark = p.mark()
    query(p, "devtools")
    created = p.wait_event(lambda e: e.get("event") == "CefBrowserHost::CreateBrowser" and e["args"]["is_devtools"],
                           start=mark)
    p.wait_event(lambda e: e.get("event") == "OnAfterCreated" and e.get("browser") == created["browser"], start=mark)
    assert created["args"]["window_info"]["window_name"] == "Developer tools"
    assert created["args"]["window_info"]["parent_window"] == p.command("list_browsers")[0]["hwnd"]


def test_script_calls_into_the_page_are_reported(server, start_client):
    server.add("/p", "<html>x</html>")
    p = start_client(server.url("/p"))
    loaded(p)
    query(p, "js")
    js = p.wait_event("CefFrame::ExecuteJavaScript")
    assert js["args"]["code"] == "window._nativeApi.relogin()" and js["frame_is_main"]


def test_failed_check_is_logged_and_ends_the_process(server, start_client, tmp_path):
    server.add("/p", "<html>x</html>")
    log = tmp_path / "web_log.txt"
    p = start_client(server.url("/p"), "--log-file=Z:" + str(log).replace("/", "\\"))
    loaded(p)
    p.send("query", request="check")
    assert p.wait_exit(30) != 0
    assert "Check failed: valid. " in log.read_text()


def test_right_click_shows_a_real_menu_and_tasks_run_while_it_is_open(server, start_client):
    server.add("/p", "<html>x</html>")
    p = start_client(server.url("/p"))
    loaded(p)
    hwnd = p.command("list_browsers")[0]["hwnd"]
    WM_RBUTTONUP, WM_CANCELMODE = 0x0205, 0x001F
    p.command("post_message", hwnd=hwnd, msg=WM_RBUTTONUP, wparam=0, lparam=(20 << 16) | 20)
    model = p.wait_event("OnBeforeContextMenu")["args"]["model"]
    assert [i.get("label") for i in model][-1] == "Custom"
    deadline = time.time() + 10
    menus = []
    while time.time() < deadline and not menus:
        menus = [w for w in p.command("find_windows", **{"class": "#32768"}) if w["visible"]]
        time.sleep(0.1)
    assert menus, "no popup menu appeared"
    # The UI thread is inside the menu's modal loop; engine work still runs.
    assert p.command("list_browsers")[0]["hwnd"] == hwnd
    p.command("post_message", hwnd=hwnd, msg=WM_CANCELMODE, wparam=0, lparam=0)
    mark = p.mark()
    deadline = time.time() + 10
    while time.time() < deadline and [w for w in p.command("find_windows", **{"class": "#32768"}) if w["visible"]]:
        time.sleep(0.1)
    assert not [w for w in p.command("find_windows", **{"class": "#32768"}) if w["visible"]]
    assert not p.named("OnContextMenuCommand", mark)


def test_resource_handler_can_cancel_a_load(server, start_client):
    server.add("/p", "<html>x</html>")
    server.add("/cancelme", "<html>never</html>")
    p = start_client(server.url("/p"))
    loaded(p)
    assert p.named("OnResourceLoadComplete")[-1]["args"]["status"] == 1  # UR_SUCCESS
    mark = p.mark()
    p.command("navigate", url=server.url("/cancelme"))
    loaded(p, mark)
    assert load_sequence(p, mark)[-2] == "OnLoadError(-3)"
    assert p.named("OnResourceLoadComplete", mark)[-1]["args"]["status"] == 3  # UR_CANCELED
    assert "/cancelme" not in server.requests


def test_download_cancelled_in_an_update_is_reported_cancelled_once(server, start_client):
    server.add("/p", "<html>x</html>")
    server.add("/f.bin", b"payload", mime="application/octet-stream")
    p = start_client(server.url("/p"))
    loaded(p)
    mark = p.mark()
    p.command("download", url=server.url("/f.bin"), suggested_name="refuse.bin")
    p.wait_event(lambda e: e.get("event") == "OnDownloadUpdated" and e["args"]["item"]["canceled"], start=mark)
    time.sleep(0.5)
    updates = [e["args"]["item"]["canceled"] for e in p.named("OnDownloadUpdated", mark)]
    assert updates == [False, True]


def test_other_process_types_end_at_once(test_client_exe):
    import subprocess
    for args, code in ((["--type=gpu-process"], 0), (["--type=utility"], 0)):
        assert subprocess.run(["wine", test_client_exe] + args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=60).returncode == code


def test_malformed_commands_are_refused_without_harm(start_client):
    p = start_client("about:blank")
    loaded(p)
    with pytest.raises(ProgramError):
        p.command("navigate", frame={"not": "a frame"}, url="about:blank")
    with pytest.raises(ProgramError):
        p.command("window_info", hwnd="not a number")
    with pytest.raises(ProgramError):
        p.command("no_such_command")
    assert p.command("ping") == "pong"
    assert len(p.command("list_browsers")) == 1


def test_uncaught_exception_reaches_the_renderer_handler(server, start_client):
    server.add("/p", "<html>x</html>")
    p = start_client(server.url("/p"))
    loaded(p)
    p.wait_event("OnContextCreated")
    p.command("uncaught_exception", message="boom")
    e = p.wait_event("OnUncaughtException")
    assert e["process"] == "renderer" and e["args"] == "boom"
    assert query(p, "echo:still")[1]["response"] == "A:still"


def test_http_status_and_redirects(server, start_client):
    server.add("/missing-page", "<html>no</html>", status=404)
    server.add("/old", "/new", status=302)
    server.add("/new", "<html><title>new</title></html>")
    server.add("/away", "http://www.example.com/", status=302)
    p = start_client(server.url("/missing-page"))
    loaded(p)
    assert load_sequence(p)[-2] == "OnLoadEnd(404)"
    mark = p.mark()
    p.command("navigate", url=server.url("/old"))
    loaded(p, mark)
    assert load_sequence(p, mark)[-2] == "OnLoadEnd(200)"
    assert p.named("OnAddressChange", mark)[-1]["args"]["url"] == server.url("/new")
    assert p.command("list_browsers")[0]["url"] == server.url("/new")
    # A redirect never leads off the machine.
    mark = p.mark()
    p.command("navigate", url=server.url("/away"))
    loaded(p, mark)
    assert load_sequence(p, mark)[-2] == "OnLoadError(-105)"


def test_killed_renderer_is_reported_as_killed(server, start_client):
    server.add("/p", "<html>x</html>")
    p = start_client(server.url("/p"))
    loaded(p)
    p.wait_event("OnContextCreated")
    mark = p.mark()
    p.command("crash_renderer", kill=True)
    assert p.wait_event("OnRenderProcessTerminated", start=mark)["args"]["status"] == 1  # killed
    assert p.command("list_browsers")[0]["renderer_pid"] == 0


def test_renderers_end_soon_after_their_browser_process_is_killed(server, start_client):
    """The main browser's renderer is connected; the popup's is held before it has connected.
    Both end within a moment of the browser process's hard end, however far they had got."""
    server.add("/p", "<html>x</html>")
    p = start_client(server.url("/p"))
    loaded(p)
    p.wait_event("OnContextCreated")
    connected = p.renderer_pids()
    assert len(connected) == 1
    p.command("open_popup", url=server.url("/p"))
    starting = p.wait_new_renderer(known=connected)
    os.kill(starting, signal.SIGSTOP)
    try:
        p.kill_browser_hard()
    finally:
        os.kill(starting, signal.SIGCONT)
    assert wait_pids_gone(connected + [starting], 3) == []
