"""Three roads taken whole through the client, as the page sends its requests (the engine's
channel), as the person at the desk uses mouse and keys (real input), and as the call service
calls (the SDK's test control): a screenshot the page asks for, selected, sent, kept, put on the
clipboard and pasted; an incoming call that reaches the page, is answered from it and ends; and a
new-message notice with its sound and tray blinking, clicked through to the chat."""
import contextlib
import json
import os
import re
import time

import pytest

from client_env import desk, list_windows, needs_test_hooks, start_on_site, wine_traced
from harness import TelsdkControl, read_png, screen_rgb, screenshot, windows_path
from test_client_bridge import ask
from test_client_program import event_index, main_hwnd, scripts, wait_for
from test_client_voip import LOGIN, call_events, wait_call_event

SCREENSHOT = {"type": "image", "fn": "screenshot"}
VK_ESCAPE = 0x1B
DESKTOP_CLASS = "#32769"
CF_BITMAP, CF_HDROP = 2, 15


def main_window(p):
    return p.command("window_info", hwnd=main_hwnd(p))


def ask_later(p, request):
    """Sends the page's query and returns its call number without waiting for the answer."""
    return p.command("query", browser=1, frame="main", request=json.dumps(request),
                     persistent=False)["call"]


def answer_of(p, call, start=0, timeout=30):
    return p.wait_event(lambda e: e.get("event") == "PageCallback" and e.get("call") == call,
                        start=start, timeout=timeout)


def capture_window(p):
    """The screenshot tool once it covers the screen."""
    def shown():
        return [w for w in p.command("find_windows", **{"class": "CaptureWindow"}) if w["visible"]]
    [window] = wait_for(shown, timeout=20, what="the capture window")
    return window


def capture_closed(p):
    wait_for(lambda: not p.command("find_windows", **{"class": "CaptureWindow"}), timeout=20,
             what="the capture window closed")


def sent_pictures(folder):
    """The pictures the tool wrote for sending (its frozen screen "capture.png" aside)."""
    tmp = os.path.join(folder.user_path("res"), "tmp")
    names = os.listdir(tmp) if os.path.isdir(tmp) else []
    return [os.path.join(tmp, n) for n in names if n != "capture.png"]


def until_drawn(region, before, what, timeout=20):
    """Waits until the screen in |region| (x, y, width, height) differs from the checksum
    |before|: the tool draws its answer to input in its own time on a busy machine."""
    def changed():
        [sample] = desk("sample", *region, 1, 0)
        return sample["samples"][0] != before
    wait_for(changed, timeout=timeout, what=what)


def drag_until_drawn(start, end, region, what, tries=3):
    """Drags from |start| to |end| until the tool draws in |region|: under the 32-bit build's
    emulation a capture window that has just shown may not take the first drag yet."""
    before = checksum(region)
    for attempt in range(tries):
        desk("drag", *start, *end)
        try:
            return until_drawn(region, before, what, timeout=10)
        except AssertionError:
            if attempt == tries - 1:
                raise


def checksum(region):
    return desk("sample", *region, 1, 0)[0]["samples"][0]


def wait_in_front(p, check, what, timeout=10):
    """Waits until check(the window in front) holds; a failure says which window is in front."""
    try:
        return wait_for(lambda: (lambda front: front if check(front) else None)(
            p.command("foreground")), timeout=timeout, what=what)
    except AssertionError as e:
        raise AssertionError("%s; in front: %s" % (e, p.command("foreground"))) from None


def foreground_main_window(p):
    return wait_in_front(p, lambda front: front["hwnd"] == main_hwnd(p), "the main window in front")


def test_a_screenshot_the_page_asks_for_is_sent_kept_copied_and_pasted(server, client_folder):
    p = start_on_site(server, client_folder, settings={"minTray": 0, "shot_hidden": 0})
    foreground_main_window(p)
    # The agent drags over the page's first lines (address, load state, title): a picture with
    # detail, which stays still while the tool is open.
    left, top, right, bottom = 6, 26, 300, 104
    width, height = right - left + 1, bottom - top + 1
    seen = screen_rgb(left, top, width, height)
    mark = p.mark()
    call = ask_later(p, SCREENSHOT)
    capture = capture_window(p)
    [screen] = desk("screen")
    x, y, w, h = screen["screen"]
    assert capture["rect"] == [x, y, x + w, y + h]
    # The send button sits at the right end of the tool bar, below the selection.
    send = (right - 15, bottom + 25)
    button_region = (send[0] - 8, send[1] - 8, 16, 16)
    veiled = checksum(button_region)
    desk("drag", left, top, right, bottom)
    until_drawn(button_region, veiled, "the tool bar under the selection")
    screenshot("client_roads_screenshot_selected.png")
    assert not [e for e in p.events[mark:] if e.get("event") == "PageCallback"]
    desk("click", *send)

    answer = answer_of(p, call, start=mark)
    assert (answer["kind"], answer["response"]) == ("success", "200")
    paste = p.wait_event(lambda e: e.get("event") == "CefFrame::StandardCommand"
                         and e["args"]["command"] == "Paste", start=mark, timeout=10)
    assert paste["browser"] == 1
    # The page is answered at once; the paste is a task for 100 ms later, once the picture is on
    # the clipboard (the answer's report comes through the renderer, so it may arrive later).
    later = [e for e in p.events[mark:event_index(p, paste)]
             if e.get("event") == "CefPostTask" and e["args"]["delay_ms"] == 100]
    assert len(later) == 1, "the paste was no task for 100 ms later"
    assert p.arrival(paste) - p.arrival(later[0]) >= 0.09
    capture_closed(p)

    [picture] = sent_pictures(client_folder)
    assert re.fullmatch(r"[0-9A-Fa-f]{32}\.png", os.path.basename(picture))
    w, h, pixels = read_png(picture)
    assert (w, h) == (width, height)
    differing = sum(1 for i in range(0, len(seen), 3) if seen[i:i + 3] != pixels[i:i + 3])
    assert differing <= width * height // 200, "%d pixels differ" % differing
    clipboard = p.command("clipboard")
    assert CF_BITMAP in clipboard["formats"] and CF_HDROP in clipboard["formats"]
    assert clipboard["bitmap"] == [width, height], clipboard
    assert [f.lower() for f in clipboard["files"]] == [windows_path(picture).lower()]
    log = client_folder.log()
    order = ["[api]img.call screenshot", "screenshot callback.", "screenshot end."]
    assert [log.find(line) for line in order] == sorted(log.find(line) for line in order)
    assert -1 not in [log.find(line) for line in order]
    assert len([e for e in p.events[mark:] if e.get("event") == "CefFrame::StandardCommand"]) == 1


@pytest.mark.parametrize("hidden, cancel", [
    (False, "escape"),      # the main window stays where it is
    (True, "right_click"),  # "shot_hidden": minimised first, then brought back
])
def test_a_cancelled_screenshot_is_answered_and_brings_the_main_window_back(
        server, client_folder, hidden, cancel):
    p = start_on_site(server, client_folder, settings={"minTray": 0})
    foreground_main_window(p)
    # The page's own setting, as the page stores it.
    assert ask(p, {"type": "image", "fn": "setScreenshotAutoHidden",
                   "params": {"hidden": hidden}}) == ("failure", -1)
    mark = p.mark()
    call = ask_later(p, SCREENSHOT)
    capture_window(p)
    assert main_window(p)["iconic"] is hidden
    if cancel == "escape":
        region = (400 - 15 - 8, 300 + 25 - 8, 16, 16)
        drag_until_drawn((200, 150), (400, 300), region, "the selection")
        desk("key", VK_ESCAPE)
    else:
        # Nothing selected: a right click leaves the tool.
        screenshot("client_roads_screenshot_hidden.png")
        desk("rclick", 500, 400)
    answer = answer_of(p, call, start=mark)
    assert (answer["kind"], answer["response"]) == ("success", "200")
    capture_closed(p)
    if hidden:
        # The tool minimised the main window: the client restores it and brings it to the front.
        wait_in_front(p, lambda front: front["hwnd"] == main_hwnd(p), "the main window in front")
    else:
        # Left where it was: the activation goes back to the window under the tool. Wine on a
        # screen with no window manager may instead let the X focus fall to the root window, so
        # that nothing is in front; never may another window take it.
        wait_in_front(p, lambda front: front["hwnd"] in (main_hwnd(p), 0) or
                      front.get("class") == DESKTOP_CLASS, "the main window or nothing in front")
    window = main_window(p)
    assert window["visible"] and not window["iconic"]
    time.sleep(0.5)
    assert not sent_pictures(client_folder)
    assert not [e for e in p.events[mark:] if e.get("event") == "CefFrame::StandardCommand"]
    assert "screenshot end." not in client_folder.log()


@pytest.fixture
def sdk():
    control = TelsdkControl()
    yield control
    control.close()


@needs_test_hooks  # the microphone count
def test_an_incoming_call_reaches_the_page_is_answered_from_it_and_ends(server, client_folder,
                                                                         sdk):
    env = {"TESSALY_TEST_AUDIO_CAPTURE_DEVICES": "1"}
    env.update(sdk.env())
    p = start_on_site(server, client_folder, env=env)
    mark = p.mark()
    assert ask(p, LOGIN) == ("success", "")
    sdk.connect()
    wait_call_event(p, "connected", start=mark)

    # The call service rings: the page hears it in its main frame, as the event the page reads.
    mark = p.mark()
    sdk.incoming("c-77", caller="13800138000", nickname="Li", display="VIP")
    ringing = wait_call_event(p, "ringing", start=mark)
    assert ringing == {"eventType": "ringing", "msg": "", "rescode": 200}
    [script] = [e for e in p.named("CefFrame::ExecuteJavaScript", start=mark)
                if "notifyCallEvent" in e["args"]["code"]]
    assert script["frame_is_main"] and script["browser"] == 1
    assert script["args"]["code"] == (
        "window._nativeApi.notifyCallEvent('{\"eventType\":\"ringing\",\"msg\":\"\",\"rescode\":200}');")

    # The agent takes it on the page, which names no call: the ringing one is answered.
    mark = p.mark()
    assert ask(p, {"type": "voip", "fn": "acceptCall"}) == ("success", "")
    assert [c["call_id"] for c in sdk.calls("AcceptCall")] == ["c-77"]
    answered = wait_call_event(p, "VECallAnswered", start=mark)
    assert answered == {"callID": "c-77", "calledNumber": "", "callerNumber": "",
                        "eventType": "VECallAnswered", "msg": "", "rescode": 0}

    # The agent hangs up on the page: the SDK releases that call and the page hears the end.
    mark = p.mark()
    assert ask(p, {"type": "voip", "fn": "hangUpCall", "params": {"callID": "c-77"}}) == \
        ("success", "")
    assert [c["call_id"] for c in sdk.calls("ReleaseCall")] == ["c-77"]
    ended = wait_for(lambda: [e for e in call_events(p, mark) if e.get("callID") == "c-77"],
                     timeout=10, what="the end of the call")[0]
    assert ended == {"callID": "c-77", "calledNumber": "", "callerNumber": "",
                     "eventType": "connected", "msg": "呼叫终止", "rescode": 0}
    log = client_folder.log()
    assert "[voip]OnCallIncoming, callid:c-77, caller:13800138000, nickname:Li, display:VIP" in log
    assert "[voip]start accept call c-77" in log and "[voip]start release call c-77" in log


@contextlib.contextmanager
def tray_in_front():
    """Wine's stand-alone notification area (no tray manager runs on the virtual screen), held in
    front as a taskbar would hold it, for the screenshots; put back behind afterwards."""
    [tray] = wait_for(lambda: [w for w in list_windows()
                               if w["class"] == "__winex11_standalone_tray"], timeout=10,
                      what="the notification area")
    desk("raise", tray["hwnd"])
    try:
        yield tray
    finally:
        desk("lower", tray["hwnd"])


def icon_changes(path):
    """The times the client changed its notification-area icon (Shell_NotifyIcon NIM_MODIFY)."""
    return [t for t, text in wine_traced(path, "systray", "Shell_NotifyIconW")
            if text.startswith("dwMessage = 1,")]


NEW_MESSAGE = {"type": "notify", "fn": "showNotification",
               "params": {"title": "李女士 发来新消息",
                          "options": {"body": "您好，我的订单什么时候发货？",
                                      "rurl": "#/chat/8842"}}}


WM_SYSCOMMAND, SC_MINIMIZE = 0x0112, 0xF020


def notice_in_place(p, work_right):
    """The notice once it has slid in from the right edge of the work area and stands still."""
    def settled():
        notices = [w for w in p.command("find_windows", **{"class": "NoticeWnd"}) if w["visible"]]
        if len(notices) != 1:
            return None
        first = notices[0]["rect"]
        time.sleep(0.3)
        still = p.command("window_info", hwnd=notices[0]["hwnd"])["rect"] == first
        return notices[0] if still and first[2] <= work_right else None
    return wait_for(settled, timeout=20, what="the notice in place")


def test_a_new_message_notice_sounds_blinks_and_clicks_through_to_the_chat(tmp_path, server,
                                                                           client_folder):
    trace = str(tmp_path / "wine-trace.txt")
    # Wine's own trace shows the calls into the sound player and the notification area.
    env = {"WINEDEBUG": "+timestamp,trace+winmm,trace+systray"}
    # The deployment's defaults: sound and desktop notices on, a notice stays 20 s.
    p = start_on_site(server, client_folder, env=env, stderr_path=trace)
    # The agent works in another program: the client is minimised.
    p.command("post_message", hwnd=main_hwnd(p), msg=WM_SYSCOMMAND, wparam=SC_MINIMIZE, lparam=0)
    wait_for(lambda: main_window(p)["iconic"], timeout=10, what="the main window minimised")
    with tray_in_front():
        steady = len(icon_changes(trace))

        assert ask(p, NEW_MESSAGE) == ("success", "200")
        [screen] = desk("screen")
        work_right, work_bottom = screen["work"][2:]
        notice = notice_in_place(p, work_right)
        left, top, right, bottom = notice["rect"]
        # In the lowest place at the bottom right of the work area, slid in whole.
        assert top == work_bottom - 100 and work_right - 20 <= right <= work_right
        screenshot("client_roads_new_message_notice.png")

        # The sound: the new-message file, played asynchronously (SND_FILENAME | SND_ASYNC) and
        # read as the WAVE data it holds (this machine has no sound device to play it on).
        [(_, call)] = wine_traced(trace, "winmm", "MULTIMEDIA_PlaySound")
        assert call.endswith("fdwSound=00020001")
        wait_for(lambda: wine_traced(trace, "winmm", "proc_PlaySound"), timeout=10,
                 what="the sound")
        played = [text for _, text in wine_traced(trace, "winmm", "proc_PlaySound")]
        sound = windows_path(os.path.join(client_folder.program_dir, "res", "new_msg_come.mp3"))
        assert played[0].lower() == 'soundname=l"%s" !' % sound.lower().replace("\\", "\\\\")
        assert "ParentChunk ckid=RIFF fccType=WAVE cksize=00003E28" in played

        # The tray blinks: its icon changes every 300 ms, on and on.
        time.sleep(1.5)
        changes = icon_changes(trace)[steady:]
        assert len(changes) >= 4, changes
        gaps = sorted(b - a for a, b in zip(changes, changes[1:]))
        assert 0.2 <= gaps[len(gaps) // 2] <= 0.45, gaps

        # A click on the notice: the main window comes back to the front, the page opens the chat,
        # the notice goes and the tray stops blinking.
        mark = p.mark()
        desk("click", (left + right) // 2 - 40, (top + bottom) // 2)
        opened = wait_for(lambda: [s for s in scripts(p, mark) if "notifyMessage" in s],
                          timeout=10, what="the chat opened in the page")
        assert opened == ["window._nativeApi.notifyMessage('#/chat/8842');"]
        [script] = [e for e in p.named("CefFrame::ExecuteJavaScript", start=mark)]
        assert script["browser"] == 1 and script["frame_is_main"]
        foreground_main_window(p)
        window = main_window(p)
        assert window["visible"] and not window["iconic"]
        wait_for(lambda: not p.command("find_windows", **{"class": "NoticeWnd"}), timeout=10,
                 what="the notice closed")
        screenshot("client_roads_new_message_clicked.png")
        time.sleep(0.5)
        stopped = len(icon_changes(trace))
        time.sleep(1.2)
        assert len(icon_changes(trace)) == stopped
        log = client_folder.log()
        assert "[api]notify.call new msg, id:#/chat/8842, sound:1, bubble:1, tip:1" in log
