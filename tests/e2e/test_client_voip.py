"""The client program with the VoIP SDK beside it: the page's VoIP requests reach the SDK and its
answers and events reach the page; the client shuts VoIP down at quit."""
import json
import os
import re

import pytest

from client_env import needs_test_hooks, start_on_site
from harness import TelsdkControl
from test_client_bridge import ask
from test_client_program import (IDOK, WM_CLOSE, answer_dialog, folder,  # noqa: F401
                                 main_hwnd, wait_for)

NO_SUCH_CALL = 4  # the SDK's error for a call id it does not know
LOGIN = {"type": "voip", "fn": "login",
         "params": {"voipUser": "agent7", "voipPwd": "pw-secret", "voipKey": "key-secret"}}


def test_the_client_loads_the_sdk_and_shuts_voip_down_at_quit(folder):  # noqa: F811
    assert os.path.exists(os.path.join(folder.program_dir, "Telsdk.dll"))
    folder.settings({"minTray": 0})
    p = folder.start()
    p.wait_event("OnAfterCreated")
    folder.wait_log("app: run message loop")
    p.command("post_message", hwnd=main_hwnd(p), msg=WM_CLOSE, wparam=0, lparam=0)
    answer_dialog(p, IDOK)
    assert p.wait_exit(30) == 0
    log = folder.log()
    # Never set up in this run: the quit asks nothing of the SDK.
    assert "[voip]uninit start" in log and "[voip]no inited before" in log
    assert log.index("[voip]uninit start") < log.index("------- exit app -------")


@pytest.fixture
def sdk():
    control = TelsdkControl()
    yield control
    control.close()


def call_events(p, start=0):
    """The call events the main page received since |start|, as parsed objects."""
    events = []
    for e in p.named("CefFrame::ExecuteJavaScript", start=start):
        m = re.fullmatch(r"window\._nativeApi\.notifyCallEvent\('(.*)'\);", e["args"]["code"])
        if m:
            events.append(json.loads(m.group(1)))
    return events


def wait_call_event(p, event_type, start=0):
    def heard():
        return [e for e in call_events(p, start) if e["eventType"] == event_type]
    return wait_for(heard, timeout=10, what="a %s event" % event_type)[0]


def start_with_microphones(server, client_folder, sdk, count):
    env = {"TESSALY_TEST_AUDIO_CAPTURE_DEVICES": str(count)}
    env.update(sdk.env())
    return start_on_site(server, client_folder, env=env)


@needs_test_hooks  # the microphone count
@pytest.mark.parametrize("microphones, heard", [(0, "Microphone.NotFound"), (1, "Microphone.Ok")])
def test_the_microphone_check_answers_the_asking_page(server, client_folder, sdk, microphones,
                                                      heard):
    p = start_with_microphones(server, client_folder, sdk, microphones)
    mark = p.mark()
    assert ask(p, {"type": "voip", "fn": "detectAudioDevice"}) == ("success", "")
    assert wait_call_event(p, heard, start=mark) == {"eventType": heard, "msg": "", "rescode": 0}


@needs_test_hooks  # the microphone count
def test_a_login_without_a_microphone_never_starts_the_sdk(server, client_folder, sdk):
    p = start_with_microphones(server, client_folder, sdk, 0)
    mark = p.mark()
    assert ask(p, LOGIN) == ("failure", -1)
    wait_call_event(p, "Microphone.NotFound", start=mark)
    log = client_folder.log()
    assert "[voip]init failed, mic not found" in log and "[voip]init start" not in log


@needs_test_hooks  # the microphone count
def test_login_and_calls_go_through_the_sdk(server, client_folder, sdk):
    p = start_with_microphones(server, client_folder, sdk, 1)
    mark = p.mark()
    assert ask(p, LOGIN, wait=5) == ("success", "")
    sdk.connect()
    [login] = sdk.calls("Login")
    assert (login["user"], login["password_length"], login["key_length"]) == ("agent7", 9, 10)
    wait_call_event(p, "connected", start=mark)

    def voip(fn, **params):
        return ask(p, {"type": "voip", "fn": fn, "params": params}, wait=5)

    # A call the SDK does not know: its own error reaches the page.
    assert voip("acceptCall", callID="c-9") == ("failure", NO_SUCH_CALL)
    mark = p.mark()
    sdk.incoming("c-9", caller="1380000")
    wait_call_event(p, "ringing", start=mark)
    # Without an id the request acts on the ringing call.
    steps = [
        (("acceptCall",), {}, "AcceptCall"),
        (("sendDigit",), {"digit": "5"}, "SendDTMF"),
        (("hangUpCall",), {"callID": "c-9"}, "ReleaseCall"),
    ]
    for (fn,), params, sdk_fn in steps:
        assert voip(fn, **params) == ("success", ""), fn
        assert sdk.calls(sdk_fn)[-1]["call_id"] == "c-9", fn
    assert sdk.calls("SendDTMF")[-1]["digit"] == "5"
    assert voip("logout") == ("success", "")
    assert len(sdk.calls("Logout")) == 1
    # The quit, through the site's logout and the login page, takes the SDK down.
    p.command("post_message", hwnd=main_hwnd(p), msg=WM_CLOSE, wparam=0, lparam=0)
    answer_dialog(p, IDOK)
    server.add("/login", "<html><head><title>Login</title></head></html>")
    p.command("navigate", url=server.url("/login"))
    assert p.wait_exit(30) == 0
    log = client_folder.log()
    assert "[voip]uninit start" in log and "[voip]no inited before" not in log
    assert "pw-secret" not in log and "key-secret" not in log
