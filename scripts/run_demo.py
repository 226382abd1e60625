"""The demo of run.sh: the client against a small demo site on 127.0.0.1, and a scene that plays
the site's page through the engine's automation channel and the VoIP SDK's test control.

The site is the test harness's FakeServer with a login page, a work page and the API answers the
client asks for (the update check answers "no update"). The client runs from a program folder of
its own beside the build (its "server_conf.json" and "network_test" written as a deployment writes
them), with its user data in the Wine prefix where the shipped client keeps it, and the demo
site saved as its domain there, so it opens the site instead of the domain window.

The engine stand-in renders no page, so what the site's page would do is played here, one step
at a time (one printed line each, and a screenshot named after the step): log in, a new-message
notice with sound and tray blinking, an incoming call reaching the page, the settings window,
a screenshot asked for by the page. Then the client runs until it ends (or run.sh is stopped).
Run by scripts/run.sh with the Wine environment set up; prints "demo: ..." lines.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from client_env import ProgramFolder  # noqa: E402
from harness import FakeServer, ProgramError, TelsdkControl  # noqa: E402
# The whole-program tests' own ways of playing the page, so the demo plays it as they do.
from test_client_bridge import ask  # noqa: E402
from test_client_program import wait_for  # noqa: E402
from test_client_voip import call_events  # noqa: E402

WM_CLOSE = 0x0010
WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK = 0x200, 0x201, 0x202, 0x203
MK_LBUTTON = 1
STEP_TIMEOUT = 60  # seconds; the 32-bit build runs emulated

SITE_TITLE = "Tessaly 客服工作台"
AGENT = {"uid": "10086", "name": "李娜"}
CALLER = {"number": "13800138000", "nickname": "王先生"}


def page(title, body):
    return ("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%s</title></head>"
            "<body>%s</body></html>" % (title, body))


LOGIN_PAGE = page(SITE_TITLE + " - 登录", (
    "<form method=\"post\" action=\"/workbench\"><h1>%s</h1>"
    "<input name=\"user\" placeholder=\"工号\"><input name=\"password\" type=\"password\">"
    "<button>登录</button></form>" % SITE_TITLE))
WORK_PAGE = page(SITE_TITLE + " - 会话", (
    "<h1>会话</h1><ul id=\"chats\"><li>访客 1042: 你好，我的订单还没有发货</li></ul>"
    "<textarea id=\"reply\"></textarea>"))


def say(text):
    print("demo: " + text, flush=True)


class DemoSite:
    """The demo site on the harness's fake server: its pages and API answers."""

    def __init__(self):
        self.server = FakeServer()
        s = self.server
        self.domain = s.url("").rstrip("/")
        s.add("/", LOGIN_PAGE)
        s.add("/login", LOGIN_PAGE)
        s.add("/workbench", WORK_PAGE)
        # The update check: no update (code 0).
        s.add("/api/version/pc/check", json.dumps({"code": 0, "msg": "already the latest version"}),
              mime="application/json")
        # The upload-host lookup and the object storage that feedback goes to.
        s.add("/lbs", json.dumps({"upload": [s.url("/storage")]}), mime="application/json")
        s.add("/api/log/up/pc", json.dumps({"code": 0}), mime="application/json")
        # The network test's HTTP check and download.
        s.add("/api/version/checknetwork", json.dumps({"code": 0}), mime="application/json")
        s.add("/network_test_20170216", b"\0" * (1 << 20), mime="application/octet-stream")
        # The log-out leads back to the login page.
        s.add("/api/kefu/logout", json.dumps({"redirectUrl": self.domain + "/login"}),
              mime="application/json")

    def server_conf(self):
        """server_conf.json as a deployment writes it for its own servers (members it does not
        need left out)."""
        return {
            "checkUpdateAddress": self.server.url("/api/version/pc/check") + "?version=%d&code=%s",
            "websiteAddress": self.domain,
            "uploadHostLookupAddress": self.server.url("/lbs"),
            "objectStorageAddress": self.server.url("/storage"),
        }

    def unanswered(self):
        """Paths the client asked for that the site has no answer for."""
        return sorted({r.path for r in self.server.requests if r.path not in self.server.routes})


class Scene:
    """The client with the demo site, and the steps its page plays."""

    def __init__(self, build_dir, shots):
        self.shots = shots  # file name prefix of the step screenshots
        self.site = DemoSite()
        self.folder = ProgramFolder(root=os.path.join(build_dir, "run-demo"), prefix_user_data=True)
        self.folder.server_conf(self.site.server_conf())
        self.folder.program_file("network_test", self.site.server.url("/network_test_20170216"))
        self.folder.domain(self.site.domain)
        self.sdk = TelsdkControl()
        self.p = None
        self.step_count = 0

    # What the page does.
    def ask(self, request):
        """The page's query; its answer ("success", text) or ("failure", code)."""
        answer = ask(self.p, request, wait=STEP_TIMEOUT)
        if answer is None:
            raise ProgramError("no answer to %s" % json.dumps(request))
        return answer

    def ask_later(self, request):
        """The page's query whose answer comes later: its call number."""
        return self.p.command("query", browser=1, frame="main", request=json.dumps(request),
                              persistent=False)["call"]

    def page_loaded(self, start=0):
        self.p.wait_event(lambda e: e.get("event") == "OnLoadingStateChange"
                          and e.get("browser") == 1 and not e["args"]["isLoading"],
                          timeout=STEP_TIMEOUT, start=start)

    def windows(self, window_class):
        return [w for w in self.p.command("find_windows", **{"class": window_class})
                if w["visible"]]

    def wait_for(self, check, what):
        return wait_for(check, timeout=STEP_TIMEOUT, what=what)

    def settle(self):
        """Returns once the UI thread has handled what was posted to it before (a query the
        client answers there, without side effects)."""
        self.ask({"type": "misc", "fn": "other"})

    def screenshot(self, name):
        """The screen now as <shots>-<n>-<name>.png, once the last paint has landed."""
        if shutil.which("import") is None:
            return
        time.sleep(1)
        path = "%s-%d-%s.png" % (self.shots, self.step_count, name)
        subprocess.run(["import", "-window", "root", path], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=30)
        say("    screenshot: %s" % path)

    def step(self, name, text):
        self.step_count += 1
        say("step %d/5 %s: %s" % (self.step_count, name, text))

    # The run.
    def start(self):
        s = self.site.server
        say("demo site: %s (login page, work page, update check answering \"no update\")"
            % self.site.domain)
        say("program folder: %s (server_conf.json as a deployment writes it)"
            % self.folder.program_dir)
        say("user-data folder: %s (the saved domain, setting.db)" % self.folder.user_data)
        say("client log: %s" % self.folder.user_path("tessaly_log.txt"))
        env = dict(self.sdk.env())
        # The test build's microphone count (the shipped build ignores it and counts the
        # machine's own): the VoIP log-in needs one.
        env["TESSALY_TEST_AUDIO_CAPTURE_DEVICES"] = "1"
        self.p = self.folder.start(env=env)
        self.page_loaded()
        checks = s.requests_to("/api/version/pc/check")
        say("the demo site is loaded: %s" % self.p.command("list_browsers")[0]["url"])
        if checks:
            say("    update check: %s -> no update" % checks[0].target)

    def log_in(self):
        self.step("login", "the agent signs in on the login page; the work page tells the client "
                           "who logged in and logs in to the call service")
        mark = self.p.mark()
        self.p.command("navigate", url=self.site.domain + "/workbench")
        self.page_loaded(mark)
        self.p.wait_event("OnContextCreated", start=mark, timeout=STEP_TIMEOUT)
        kind, answer = self.ask({"type": "user", "fn": "login",
                                 "params": {"uid": AGENT["uid"], "hostname": "demo", "role": 1,
                                            "chatHelperAuthority": False}})
        say("    user.login -> %s %s" % (kind, answer))
        kind, answer = self.ask({"type": "voip", "fn": "login",
                                 "params": {"voipUser": "agent" + AGENT["uid"],
                                            "voipPwd": "demo-password", "voipKey": "demo-key"}})
        say("    voip.login -> %s" % (kind if kind == "success" else "%s %s" % (kind, answer)))
        self.voip = kind == "success"
        self.screenshot("login")

    def new_message(self):
        self.step("new-message", "a visitor writes: a notice with sound, the tray icon blinks")
        kind, answer = self.ask({"type": "notify", "fn": "showNotification", "params": {
            "title": "访客 1042", "options": {"rurl": "chat/1042",
                                              "body": "你好，我的订单三天了还没有发货。"}}})
        say("    notify.showNotification -> %s %s" % (kind, answer))
        self.wait_for(lambda: self.windows("NoticeWnd"), "the notice")
        # What the client did about it (sound played, notice shown, tray blinking and taskbar
        # flashing for tip:1), in its own words.
        said = [line for line in self.folder.log().splitlines() if "[api]notify.call" in line]
        if said:
            say("    the client logged: %s" % said[-1].split("] ", 1)[-1])
        self.screenshot("new-message")

    def incoming_call(self):
        self.step("incoming-call", "a customer calls: the call reaches the page, which answers it "
                                   "and hangs up")
        if not self.voip:
            say("    skipped: the call service is not logged in (no microphone found)")
            return
        self.sdk.connect()
        mark = self.p.mark()
        self.sdk.incoming("demo-call-1", caller=CALLER["number"], nickname=CALLER["nickname"])
        ringing = self.wait_for(lambda: [e for e in call_events(self.p, mark)
                                         if e.get("eventType") == "ringing"], "the ringing event")
        say("    the page heard: %s" % json.dumps(ringing[0], ensure_ascii=False))
        kind, _ = self.ask({"type": "voip", "fn": "acceptCall", "params": {"callID": "demo-call-1"}})
        say("    voip.acceptCall -> %s" % kind)
        self.screenshot("incoming-call")
        kind, _ = self.ask({"type": "voip", "fn": "hangUpCall", "params": {"callID": "demo-call-1"}})
        say("    voip.hangUpCall -> %s" % kind)

    def settings(self):
        self.step("settings", "the page opens the settings window on its network test")
        kind, _ = self.ask({"type": "setting", "fn": "testNetwork", "params": {}})
        say("    setting.testNetwork -> %s" % kind)
        self.wait_for(lambda: self.windows("AppSettingForm"), "the settings window")
        self.screenshot("settings")
        for w in self.windows("AppSettingForm"):
            self.p.command("post_message", hwnd=w["hwnd"], msg=WM_CLOSE, wparam=0, lparam=0)

    def screenshot_from_page(self):
        self.step("screenshot", "the page asks for a screenshot: a part of the screen is chosen "
                                "and sent, and pasted into the page")
        mark = self.p.mark()
        call = self.ask_later({"type": "image", "fn": "screenshot"})
        [window] = self.wait_for(lambda: self.windows("CaptureWindow"), "the capture window")
        hwnd = window["hwnd"]

        def mouse(msg, x, y, keys=MK_LBUTTON):
            self.p.command("post_message", hwnd=hwnd, msg=msg, wparam=keys,
                           lparam=(y << 16) | x)
        time.sleep(1)
        mouse(WM_LBUTTONDOWN, 260, 140)
        for i in range(1, 9):
            mouse(WM_MOUSEMOVE, 260 + i * 100, 140 + i * 60)
        mouse(WM_LBUTTONUP, 1060, 620, 0)
        self.settle()
        self.screenshot("screenshot")
        mouse(WM_LBUTTONDOWN, 660, 380)
        mouse(WM_LBUTTONUP, 660, 380, 0)
        mouse(WM_LBUTTONDBLCLK, 660, 380)
        answer = self.p.wait_event(lambda e: e.get("event") == "PageCallback"
                                   and e.get("call") == call, start=mark, timeout=STEP_TIMEOUT)
        say("    image.screenshot -> %s %s" % (answer["kind"], answer.get("response", "")))
        self.p.wait_event(lambda e: e.get("event") == "CefFrame::StandardCommand"
                          and e["args"].get("command") == "Paste", start=mark,
                          timeout=STEP_TIMEOUT)
        say("    the picture was pasted into the page")

    def run(self):
        self.start()
        for step in (self.log_in, self.new_message, self.incoming_call, self.settings,
                     self.screenshot_from_page):
            step()
        missing = self.site.unanswered()
        if missing:
            say("the site had no answer for: %s" % ", ".join(missing))
        say("the scene is over; the client stays up (Ctrl+C ends the run)")
        return self.p.proc.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--shots", required=True,
                        help="file name prefix of the step screenshots")
    parser.add_argument("--saved-domain", required=True,
                        help="a file that gets the domain the demo saves for the client")
    args = parser.parse_args()
    scene = Scene(args.build_dir, args.shots)
    with open(args.saved_domain, "w", encoding="utf-8") as f:
        f.write(scene.site.domain)
    try:
        code = scene.run()
    except (ProgramError, AssertionError) as error:
        say("the scene stopped: %s" % error)
        if scene.p is None:
            return 1
        say("the client stays up (Ctrl+C ends the run)")
        code = scene.p.proc.wait()
    say("the client ended (exit code %s)" % code)
    return code


if __name__ == "__main__":
    sys.exit(main())
