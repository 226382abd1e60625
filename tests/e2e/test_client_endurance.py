"""Endurance of the whole client: many bridge queries, renderer crashes and popups in one run.

The page's side is played through the engine's channel as a page plays it: queries of the bridge's
own functions with random parameters (valid ones, members of the wrong kind, huge values,
malformed JSON, text that is not UTF-8, queries from foreign frames), renderer crashes (the client
reloads its page; after its ten reloads of one address the test goes to another address of the
site) and popups of the site opened and closed. Afterwards the client must have answered every
query exactly once, except the notices it takes without an answer ("audio", "networkstatus" and
a valid "onlinestatus"), which must never be answered; it keeps its main window; its handles, GDI
objects and windows end where they started (after a warm-up that made what lives as long as the
process), its private memory grows by less than 1 MB per 1,000 queries (in a run of 5,000 queries
or more; a shorter one, by less than 4 MB), setting.db passes
SQLite's integrity check and every line of its log is whole.

Left out of the random table, because they wait for a person or reach outside the run: the
screenshot (its capture window waits for the user), the network test (it starts ping and tracert
and writes their results), the page redirects (they take the page away under its own queries;
the crashes stand for that), and feedback with valid names (it packs and uploads the logs).

Counts and seed come from the environment; the seed is printed, and a failure names it:
    ENDURANCE=ci (default)  2,000 queries, 20 renderer crashes, 40 popups (the CI run)
    ENDURANCE=long          10,000 queries, 100 renderer crashes, 200 popups
    ENDURANCE_QUERIES, ENDURANCE_CRASHES, ENDURANCE_POPUPS   override one count
    ENDURANCE_SEED          the random seed (default 1702)
The long run outside CI is one command: ./scripts/endurance.sh long
"""
import json
import os
import random
import re
import sqlite3
import subprocess
import time


import pytest

from client_env import e2e_build_dir, needs_test_hooks, start_on_site
from harness import ProgramError, build_dir

COUNTS = {"ci": (2000, 20, 40), "long": (10000, 100, 200)}
MAX_CRASH_RELOADS = 10  # the client's own reloads of one address after renderer crashes
MB = 1024 * 1024
HANDLE_MARGIN = 20
GDI_MARGIN = 20
MEMORY_PER_1000_QUERIES = 1 * MB
# A fresh client's heap grows for its first few thousand queries of this mix, then levels off: the
# warm-up goes that far, so that the run measures the settled heap. A run this long is held to the
# bound above; a shorter one (CI's 2,000 queries) gives figures that vary by about half a megabyte
# from run to run, so it is held to a bound that a real leak would still break, and a figure over
# the bound above is reported as an expected failure.
SETTLED_FROM_QUERIES = 5000
MEMORY_PER_1000_QUERIES_UNSETTLED = 4 * MB
BATCH = 50  # queries a page sends before it waits for their answers
CHECKPOINTS = 8  # memory samples through the run
WARM_UP_QUERIES = int(os.environ.get("ENDURANCE_WARM_UP", 5000))
LOG_HEAD = re.compile(r"^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d(:\d{3})? \d+/\d+( [^\]\s]+)? LV_[A-Z]{3}\] ")


def is_32_bit_build(folder):
    """Whether |folder| holds the shipped 32-bit build (its programs run emulated under qemu)."""
    if os.path.basename(os.path.normpath(folder)).endswith("-i686"):
        return True
    try:
        with open(os.path.join(folder, "CMakeCache.txt"), encoding="utf-8") as f:
            return re.search(r"^CMAKE_TOOLCHAIN_FILE:\w+=.*i686", f.read(), re.M) is not None
    except FileNotFoundError:
        return False


def counts():
    mode = os.environ.get("ENDURANCE", "ci")
    if mode not in COUNTS:
        raise ValueError("ENDURANCE is one of %s" % sorted(COUNTS))
    queries, crashes, popups = COUNTS[mode]
    return (int(os.environ.get("ENDURANCE_QUERIES", queries)),
            int(os.environ.get("ENDURANCE_CRASHES", crashes)),
            int(os.environ.get("ENDURANCE_POPUPS", popups)))


# --- What the page asks ------------------------------------------------------------------------

BAD_BYTES = [b"\xff", b"\xc3\x28", b"\xed\xa0\x80", b"\xf8\x88\x80\x80\x80", b"\xe2\x82", b"\x80abc"]
MARK = "@@not-utf8@@"
WRONG_KINDS = [{}, [], [1, "a"], 0, -1, 7, 2 ** 31, 2 ** 63, 2 ** 70, 1.5, -1e308, 1e308, True,
               False, None, "", "text", "\u4e2d\u6587", "'\"\\\n\r\u2028</script>",
               {"nested": {"a": [1, {"b": None}]}}]


class Case:
    """One query: the request text (str, or bytes when not UTF-8), the frame it comes from, what the
    page must hear: "kept" (never an answer), "answered" (exactly one), or an exact
    ("success", text) / ("failure", code)."""

    def __init__(self, kind, request, expect, frame="main"):
        self.kind = kind
        self.request = request
        self.expect = expect
        self.frame = frame

    def __repr__(self):
        text = self.request if isinstance(self.request, str) else repr(self.request)
        return "Case(%s, %s, frame=%s, %s)" % (self.kind, self.expect, self.frame, text[:300])


def text_readable(v):
    """The handlers read a text member from null, text, a flag or a number."""
    return v is None or isinstance(v, (str, bool, int, float))


def int_read(v):
    """The number the handlers read from |v|, or None where they refuse the member (the JSON
    library's conversion to a 32-bit int: null 0, flags, integers in range, doubles in range
    truncated)."""
    if v is None:
        return 0
    if isinstance(v, bool):
        return int(v)
    if isinstance(v, int):
        # Integers past 64 bits are read as doubles; both kinds out of range are refused.
        return v if -2 ** 31 <= v < 2 ** 31 else None
    if isinstance(v, float):
        return int(v) if -2 ** 31 <= v <= 2 ** 31 - 1 else None
    return None


def is_kept(root):
    """Whether the client takes this request (a JSON document, sent from a trusted frame) without
    an answer: the notices "audio", "networkstatus" and "onlinestatus" with a status from 1 to 5,
    once the request itself reads (an object whose "type" and "fn" are text and whose "params" is
    an object, where present)."""
    if not isinstance(root, dict):
        return False
    kind = root.get("type")
    if kind is not None and not isinstance(kind, str):
        return False
    if root.get("fn") is not None and not isinstance(root.get("fn"), str):
        return False
    if root.get("params") is not None and not isinstance(root.get("params"), dict):
        return False
    if kind == "audio":
        return True
    if kind == "networkstatus":
        ext = root.get("ext")
        if ext is not None and not isinstance(ext, dict):
            return False
        ext = ext or {}
        return (text_readable(root.get("status")) and text_readable(ext.get("staffname"))
                and int_read(ext.get("staffstatus")) is not None)
    if kind == "onlinestatus":
        status = int_read(root.get("status"))
        return status is not None and 1 <= status <= 5
    return False


def depth(v):
    if isinstance(v, dict):
        return 1 + max([depth(x) for x in v.values()] or [0])
    if isinstance(v, list):
        return 1 + max([depth(x) for x in v] or [0])
    return 0


class QueryMaker:
    """Random requests of the bridge's own functions, seeded."""

    def __init__(self, rng, site, huge_max):
        self.rng = rng
        self.site = site
        self.huge_max = huge_max

    def word(self):
        return self.rng.choice(["", "x", "chat/7", "\u4e2d\u6587", "a'b\"c\\d", "line\nbreak\r\n",
                                "tab\there", "%s%n%d", "\u2028\u2029"])

    def valid(self):
        """A request as the page sends it: (type, fn, params, root members), of the functions
        whose effects stay inside the run."""
        r = self.rng
        w = self.word
        table = [
            ("image", "view", {"url": self.site + "/pics/p.png"}),
            ("image", "view", {"url": r.choice(["ftp://x/p.png", "", "javascript:alert(1)"])}),
            ("image", "setScreenshotAutoHidden", {"hidden": r.choice([True, False, 0, 1])}),
            ("image", r.choice(["", "other", "Screenshot"]), {}),
            ("audio", r.choice(["playAudio", "stopAudio", "completeAudio", w()]), {"url": w()}),
            ("notify", "showNotification",
             {"title": w(), "options": {"body": w(), "rurl": r.choice(["", "chat/1", w()])}}),
            ("networkstatus", r.choice(["", "x"]), None),
            ("onlinestatus", "", None),
            ("read", "notifyMesssageRead", {"chatid": w()}),
            ("user", "login", {"uid": w(), "hostname": w(), "role": r.choice([-10, -2, 0, 1, 2, 5]),
                               "chatHelperAuthority": r.choice([True, False])}),
            ("user", "logout", {"uid": w()}),
            ("user", r.choice(["other", "", "Login"]), {}),
            ("chatHelper", "sendMessage", {"messageContent": w(), "sendImmediately": r.choice([True, False])}),
            ("chatHelper", r.choice(["", "other"]), {}),
            ("setting", r.choice(["getSettings", "saveSettings", "", "TestNetwork"]), {"a": w()}),
            ("voip", r.choice(["login", "detectAudioDevice", "logout", "acceptCall", "hangUpCall",
                               "sendDigit", "other"]),
             {"voipUser": w(), "voipPwd": w(), "voipKey": w(), "callID": r.choice(["", "c1"]),
              "digit": r.choice(["", "1", "#"])}),
            ("misc", r.choice(["other", ""]), {}),
            # Names it refuses: nothing is packed or sent.
            ("misc", "feedback", {"b": r.choice(["no/bucket", "", "a..b"]), "f": "..\\up"}),
            ("app", "getAppVersion", {}),
            (r.choice(["Image", "AUDIO", "nothing", ""]), "x", {}),
        ]
        kind, fn, params = r.choice(table)
        root = {"type": kind, "fn": fn}
        if params is not None:
            root["params"] = params
        if kind == "networkstatus":
            root["status"] = r.choice(["willreconnect", "willonline", "reonline", "disconnect",
                                       "kicked", "other"])
            root["ext"] = {"staffname": w(), "staffstatus": r.choice([0, 1, 2])}
        if kind == "onlinestatus":
            root["status"] = r.choice([1, 2, 3, 4, 5, 0, 6])
        return root

    def paths(self, root):
        """Members a mutation may replace (never "f" of feedback: a valid name there uploads)."""
        out = [("type",), ("fn",), ("params",)]
        if isinstance(root.get("params"), dict):
            out += [("params", k) for k in root["params"]
                    if not (root.get("type") == "misc" and k == "f")]
        for k in ("status", "ext"):
            if k in root:
                out.append((k,))
        if isinstance(root.get("ext"), dict):
            out += [("ext", k) for k in root["ext"]]
        return out

    def wrong_kind(self, root):
        path = self.rng.choice(self.paths(root))
        value = self.rng.choice(WRONG_KINDS)
        if root.get("type") == "misc" and path[0] == "params":
            value = self.rng.choice([{}, [], None])  # only kinds that keep the refused names
        if path == ("type",) and isinstance(value, str):
            value = [value]
        target = root
        for key in path[:-1]:
            target = target[key]
        target[path[-1]] = value
        return root

    def huge(self, root):
        r = self.rng
        size = r.randint(self.huge_max // 4, self.huge_max)
        choice = r.randrange(4)
        params = root.setdefault("params", {})
        if not isinstance(params, dict):
            params = root["params"] = {}
        if choice == 0:
            key = r.choice([k for k in params if k not in ("f",)] or ["extra"])
            params[key] = "\u4e2d" * (size // 3)
        elif choice == 1:
            params["list"] = list(range(size // 8))
        elif choice == 2:
            params["deep"] = json.loads("[" * 200 + "]" * 200)
        else:
            params["number"] = r.choice([10 ** 400, -10 ** 400, 2 ** 64, 1e308, -5e-324])
        return root

    def case(self):
        """One random query with what the page must hear."""
        r = self.rng
        roll = r.random()
        root = self.valid()
        if roll < 0.08:
            return self.malformed(root)
        if roll < 0.14:
            return self.not_utf8(root)
        if roll < 0.20:
            frame = r.choice(["foreign", "file"])
            return Case("foreign", json.dumps(root), ("failure", -1), frame=frame)
        if roll < 0.40:
            root = self.wrong_kind(root)
            kind = "wrong-kind"
        elif roll < 0.43:
            root = self.huge(root)
            kind = "huge"
        else:
            kind = "valid"
        text = json.dumps(root, ensure_ascii=r.random() < 0.5)
        return Case(kind, text, self.expect(root))

    def expect(self, root):
        if depth(root) > 64:
            return ("failure", -1)  # not read at all: declined
        if is_kept(root):
            # A number past the double range may read as infinite or not read at all.
            return "at most once" if "0" * 320 in json.dumps(root) else "kept"
        kind = root.get("type")
        params = root.get("params")
        if kind in ("app", "Image", "AUDIO", "nothing", "") or kind is None:
            return ("failure", -1)
        if kind == "read" and (params is None or isinstance(params, dict)) and \
                (root.get("fn") is None or isinstance(root.get("fn"), str)):
            # A number past the double range may leave the document unread (refused).
            return "answered" if "0" * 320 in json.dumps(root) else ("success", "200")
        return "answered"

    def malformed(self, root):
        r = self.rng
        text = json.dumps(root)
        choice = r.randrange(6)
        if choice == 0:
            bad = text[:r.randrange(len(text) - 1)]  # a strict prefix: never a whole document
        elif choice == 1:
            bad = r.choice(["", " ", "null", "[]", "[1]", "\"text\"", "7", "true", "{", "}{", "{}}"])
        elif choice == 2:
            bad = "".join(chr(r.randrange(32, 127)) for _ in range(r.randrange(1, 200)))
            bad = "{" + bad.replace("}", "")
        elif choice == 3:
            bad = "{" + "x" * r.randint(self.huge_max // 4, self.huge_max)
        elif choice == 4:
            bad = json.dumps([root])
        else:
            bad = text.replace(":", "=", 1)
        return Case("malformed", bad, ("failure", -1) if bad.strip() != "{}" else "answered")

    def not_utf8(self, root):
        """A request whose text values carry bytes that are not UTF-8 (raw on the channel) or a
        lone surrogate; only in values that do not decide what runs."""
        params = root.get("params")
        keys = [k for k in (params or {}) if isinstance(params[k], str) and k != "f"]
        if keys:
            params[self.rng.choice(keys)] = MARK
        elif root.get("type") == "networkstatus":
            root["ext"]["staffname"] = MARK
        else:
            root.setdefault("params", {})["text"] = MARK
        # What the engine makes of such text (replacement characters, or nothing) decides whether
        # a notice still reads; any other request is answered either way.
        expect = "at most once" if is_kept(root) else "answered"
        choice = self.rng.randrange(3)
        if choice == 0:  # an escaped lone surrogate in the request's JSON
            return Case("lone-surrogate", json.dumps(root).replace(MARK, "\\udc80x"), expect)
        if choice == 1:  # a lone surrogate in the page's own string
            return Case("lone-surrogate", json.dumps(root, ensure_ascii=False).replace(MARK, "\udc80"), expect)
        raw = json.dumps(root).encode().replace(MARK.encode(), self.rng.choice(BAD_BYTES))
        return Case("not-utf8", raw, expect)


# --- Playing it --------------------------------------------------------------------------------

def json_string_bytes(raw):
    """|raw| as the inside of a JSON string on the channel, its bytes above 127 left raw."""
    out = bytearray()
    for b in raw:
        if b == 0x22 or b == 0x5C:
            out += b"\\" + bytes([b])
        elif b < 0x20:
            out += b"\\u%04x" % b
        else:
            out.append(b)
    return bytes(out)


class Page:
    """The page's side: sends queries and counts the answers each one gets."""

    def __init__(self, p, frames):
        self.p = p
        self.frames = frames
        self.sent = {}  # (browser, call) -> Case
        self.answers = {}  # (browser, call) -> [answer, ...]
        self.strays = []
        self.seen = 0
        self.not_sent = []

    def send(self, cases, browser=1):
        """Sends the queries one after another without waiting for the engine to take each, as a
        busy page does; then records each under the call the engine gave it."""
        sent = []
        for case in cases:
            frame = self.frames[case.frame] if browser == 1 else "main"
            if isinstance(case.request, bytes):
                cid = self.p.send_raw("query", {"request": json_string_bytes(case.request)},
                                      browser=browser, frame=frame, persistent=False)
            else:
                cid = self.p.send("query", browser=browser, frame=frame, request=case.request,
                                  persistent=False)
            sent.append((cid, case))
        for cid, case in sent:
            try:
                self.sent[(browser, self.p.reply(cid, timeout=60)["call"])] = case
            except ProgramError as error:
                self.not_sent.append((case, str(error)))

    def collect(self):
        with self.p._cond:
            new = self.p.events[self.seen:]
            self.seen = len(self.p.events)
        for e in new:
            if e.get("event") != "PageCallback":
                continue
            key = (e.get("browser"), e.get("call"))
            answer = ("success", e.get("response")) if e["kind"] == "success" else ("failure", e.get("code"))
            if key in self.sent:
                self.answers.setdefault(key, []).append(answer)
            else:
                self.strays.append(e)

    def unanswered(self):
        self.collect()
        return [(k, c) for k, c in self.sent.items()
                if c.expect not in ("kept", "at most once") and k not in self.answers]

    def drain(self, timeout=60):
        deadline = time.time() + timeout
        while self.unanswered() and time.time() < deadline:
            time.sleep(0.02)

    def faults(self):
        self.collect()
        out = []
        for key, case in self.sent.items():
            got = self.answers.get(key, [])
            if case.expect == "kept":
                if got:
                    out.append("answered a kept query: %s -> %s" % (case, got))
            elif case.expect == "at most once":
                if len(got) > 1:
                    out.append("answered %d times: %s -> %s" % (len(got), case, got))
            elif len(got) != 1:
                out.append("answered %d times: %s -> %s" % (len(got), case, got))
            elif isinstance(case.expect, tuple) and got[0] != case.expect:
                out.append("wrong answer: %s -> %s" % (case, got[0]))
        out += ["answer to a query never sent: %s" % e for e in self.strays]
        out += ["query not taken by the channel: %s (%s)" % c for c in self.not_sent]
        return out


def counts_of(pid):
    out = subprocess.run(["wine", os.path.join(e2e_build_dir(), "e2e_process_counts.exe"), str(pid)],
                         capture_output=True, timeout=60).stdout.decode("utf-8", "replace")
    return json.loads([line for line in out.splitlines() if line.startswith("{")][-1])


def own_windows(counts):
    """The windows of |counts| (e2e_process_counts) less Wine's own message-only windows of class
    "Message": the client's code makes none, and whether Wine has given the client one at the
    count varies from run to run (seen before and after, and after only, on the same code)."""
    return counts["windows"] - counts["message_windows"].count("Message")


def private_bytes(unix_pid):
    """The client's private memory as Wine reports it to the probe (its host process's anonymous
    resident memory), read straight from the host: cheap enough to sample after every batch."""
    with open("/proc/%d/status" % unix_pid) as f:
        for line in f:
            if line.startswith("RssAnon:"):
                return int(line.split()[1]) * 1024
    raise AssertionError("no RssAnon for %d" % unix_pid)


def growth_per_query(samples):
    """How much the samples (x, y) grow per unit of x: the median of the later half against the
    median of the earlier half, over the distance between the halves. A leak grows steadily; the
    heap's own ups and downs (a megabyte or two either way between checkpoints) mostly cancel."""
    half = len(samples) // 2
    early, late = samples[:half], samples[-half:]

    def median(values):
        values = sorted(values)
        return (values[(len(values) - 1) // 2] + values[len(values) // 2]) / 2.0

    distance = median([x for x, _ in late]) - median([x for x, _ in early])
    return (median([y for _, y in late]) - median([y for _, y in early])) / distance if distance else 0.0


class Client:
    """The running client on its site, with the frames a page of it may hold."""

    def __init__(self, server, folder):
        self.server = server
        self.folder = folder
        server.add("/pics/p.png", b"\x89PNG\r\n\x1a\n", mime="image/png")
        server.add("/other", "<html><body>other</body></html>")
        self.p = start_on_site(server, folder, settings={"minTray": 0, "bubbleSecond": "1"},
                               env={"TESSALY_TEST_AUDIO_CAPTURE_DEVICES": "1"})
        self.site = server.url("").rstrip("/")
        self.address = self.p.command("list_browsers")[0]["url"]
        self.reloads = {}
        self.pages = 0
        self.frames = {"main": "main"}  # the page's frames by role: their current identifiers
        self.page = Page(self.p, self.frames)
        self.main_context(0)
        self.add_frames()

    def main_hwnd(self):
        return [b for b in self.p.command("list_browsers") if b["browser"] == 1][0]["hwnd"]

    def main_context(self, start):
        self.p.wait_event(lambda e: e.get("event") == "OnLoadingStateChange" and e.get("browser") == 1
                          and not e["args"]["isLoading"], start=start, timeout=30)
        self.p.wait_event(lambda e: e.get("event") == "OnContextCreated" and e.get("browser") == 1,
                          start=start, timeout=30)

    def add_frames(self):
        """A frame of another origin and a local file: their queries are refused."""
        for name, url in (("foreign", self.server.url("/other").replace("127.0.0.1", "localhost")),
                          ("file", "file:///C:/windows/win.ini")):
            mark = self.p.mark()
            frame = self.p.command("add_frame", browser=1, name=name, url=url)
            self.p.wait_event(lambda e: e.get("event") == "OnContextCreated" and e.get("frame") == frame,
                              start=mark)
            self.frames[name] = frame

    def tidy(self, pid):
        """What a page does when the agent logs out: the client closes its windows (notices,
        connection boxes, the picture viewer); then waits for the windows to settle."""
        # Twice: a login just before may start the chat assistant a second later.
        for _ in range(2):
            self.page.send([Case("tidy", json.dumps({"type": "user", "fn": "logout", "params": {}}),
                                 ("success", "200"))])
            self.page.drain()
            time.sleep(1.2)
        settle(self.p, pid)

    def crash(self, kill):
        """A renderer crash; the client reloads its page, up to its limit for one address, after
        which the page goes on at another address of the site."""
        self.page.drain()
        mark = self.p.mark()
        address = self.address
        self.p.command("crash_renderer", browser=1, kill=kill)
        self.p.wait_event(lambda e: e.get("event") == "OnRenderProcessTerminated" and e.get("browser") == 1,
                          start=mark)
        self.reloads[address] = self.reloads.get(address, 0) + 1
        if self.reloads[address] > MAX_CRASH_RELOADS:
            time.sleep(0.2)
            self.pages += 1
            self.address = "%s/?page=%d" % (self.site, self.pages)
            mark = self.p.mark()
            self.p.command("navigate", browser=1, frame="main", url=self.address)
        self.main_context(mark)
        self.add_frames()

    def popup(self, n):
        """A popup of the site, one query from it, then closed."""
        self.page.drain()
        mark = self.p.mark()
        self.p.command("open_popup", browser=1, frame="main", url="%s/chat/%d" % (self.site, n))
        assert self.p.wait_event("OnBeforePopup", start=mark)["result"] is False
        created = self.p.wait_event(lambda e: e.get("event") == "OnAfterCreated" and e.get("browser") != 1,
                                    start=mark)
        browser = created["browser"]
        self.p.wait_event(lambda e: e.get("event") == "OnContextCreated" and e.get("browser") == browser,
                          start=mark)
        self.page.send([Case("popup", json.dumps({"type": "read"}), ("success", "200"))], browser=browser)
        self.page.drain()
        self.p.command("close_browser", browser=browser)
        self.p.wait_event(lambda e: e.get("event") == "OnBeforeClose" and e.get("browser") == browser,
                          start=mark)


ENGINE_OBJECTS = ("browsers", "frames", "renderer_links")


def engine_objects_settled(p, before, timeout=10):
    """The engine's live objects once they are back to |before| (a renderer link goes a moment
    after its renderer ends), or as they are after |timeout| seconds."""
    deadline = time.time() + timeout
    while True:
        live = p.command("live_objects")
        if all(live[k] == before[k] for k in ENGINE_OBJECTS) or time.time() > deadline:
            return live
        time.sleep(0.25)


def settle(p, pid, timeout=30, steady=2.0):
    """Waits until the client's top-level windows stay as many for |steady| seconds: the notices
    of the last queries have slid away (at most |timeout| seconds)."""
    deadline = time.time() + timeout
    last, since = None, time.time()
    while time.time() < deadline:
        windows = len([w for w in p.command("find_windows") if w.get("pid") == pid])
        if windows != last:
            last, since = windows, time.time()
        elif time.time() - since >= steady:
            return
        time.sleep(0.25)


def window_names(p, pid):
    """The client's top-level windows as (class, title, visible), for a failure to name them."""
    return sorted((w.get("class"), w.get("title"), w.get("visible"))
                  for w in p.command("find_windows") if w.get("pid") == pid)


def whole_log_lines(text):
    """The lines of the log that do not start with the logger's bracketed head."""
    return [line for line in text.split("\r\n")[:-1] if not LOG_HEAD.match(line)]


@pytest.mark.skipif(is_32_bit_build(build_dir()),
                    reason="sized for the 64-bit test build's native speed: thousands of queries "
                           "under the 32-bit build's emulation would take many minutes")
@needs_test_hooks  # its user-data folder
def test_the_client_endures_queries_crashes_and_popups(server, client_folder):
    queries, crashes, popups = counts()
    seed = int(os.environ.get("ENDURANCE_SEED", 1702))
    print("endurance: seed %d, %d queries, %d renderer crashes, %d popups"
          % (seed, queries, crashes, popups))
    replay = " (replay: ENDURANCE_SEED=%d)" % seed
    rng = random.Random(seed)
    started = time.time()
    client = Client(server, client_folder)
    p = client.p
    page = client.page
    pid = p.command("window_info", hwnd=client.main_hwnd())["pid"]
    maker = QueryMaker(rng, client.site, huge_max=256 * 1024)

    # Warm-up: the functions several times over, a crash and a popup, so that what lives as long
    # as the process (windows, caches, the picture viewer, the SDK, the engine's event record)
    # is there before the first figures.
    for _ in range(WARM_UP_QUERIES // BATCH):
        page.send([maker.case() for _ in range(BATCH)])
        page.drain()
    client.crash(kill=False)
    client.popup(0)
    client.tidy(pid)
    before = counts_of(pid)
    before_windows = window_names(p, pid)
    live_before = p.command("live_objects")

    # The run: the crashes and popups spread at random among the batches of queries; the
    # memory is sampled at checkpoints, each after the page has logged out (the client closes its
    # windows) and the windows have settled, so that notices on their way do not count.
    steps = ["q"] * queries + ["c"] * crashes + ["o"] * popups
    rng.shuffle(steps)
    steps.append("end")
    samples = [(0, private_bytes(p.proc.pid))]
    every = max(BATCH, queries // CHECKPOINTS)
    checkpoint = every
    spent = {"q": 0.0, "c": 0.0, "o": 0.0}
    sent = 0
    batch = []
    for n, step in enumerate(steps):
        if step == "q":
            batch.append(maker.case())
            if len(batch) < BATCH:
                continue
        at = time.time()
        if batch:
            page.send(batch)
            page.drain()
            sent += len(batch)
            batch = []
            if sent >= checkpoint or step == "end":
                client.tidy(pid)
                samples.append((sent, private_bytes(p.proc.pid)))
                checkpoint = sent + every
        spent["q"] += time.time() - at
        at = time.time()
        if step == "c":
            client.crash(kill=rng.random() < 0.5)
        elif step == "o":
            client.popup(n + 1)
        if step in spent:
            spent[step] += time.time() - at
    time.sleep(1)  # a kept query answered late would show now
    faults = page.faults()
    # Counted as before the run: once a last crash or popup has been cleared away and the
    # windows have settled (the run may end on one, after its last checkpoint).
    live_after = engine_objects_settled(p, live_before)
    client.tidy(pid)
    after = counts_of(pid)
    elapsed = time.time() - started

    growth = growth_per_query(samples) * 1000
    print("endurance: %.1f s (queries %.1f s, crashes %.1f s, popups %.1f s)"
          % (elapsed, spent["q"], spent["c"], spent["o"]))
    print("endurance: before %s, engine objects %s" % (before, live_before))
    print("endurance: after  %s, engine objects %s" % (after, live_after))
    print("endurance: private memory %+.2f MB per 1,000 queries (the later half of %d "
          "checkpoints against the earlier; %+.2f MB from the first to the last); in MB: %s"
          % (growth / MB, len(samples), (samples[-1][1] - samples[0][1]) / MB,
             [(x, round(y / MB, 2)) for x, y in samples[::1]]))
    kinds = {}
    for case in page.sent.values():
        kinds[case.kind] = kinds.get(case.kind, 0) + 1
    print("endurance: queries by kind %s" % sorted(kinds.items()))

    assert not faults, "%d faults%s:\n%s" % (len(faults), replay, "\n".join(faults[:30]))
    assert p.proc.poll() is None, "the client ended" + replay
    info = p.command("window_info", hwnd=client.main_hwnd())
    assert info["exists"] and info["visible"], info
    assert -1 not in (before["handles"], before["gdi"]), before
    assert abs(after["handles"] - before["handles"]) <= HANDLE_MARGIN, (before, after, replay)
    assert abs(after["gdi"] - before["gdi"]) <= GDI_MARGIN, (before, after, replay)
    # Every popup's browser, every crashed renderer's link and every old document's frames went.
    for kind in ENGINE_OBJECTS:
        assert live_after[kind] == live_before[kind], (kind, live_before, live_after, replay)
    after_windows = window_names(p, pid)
    print("endurance: windows before %s, message-only %s" % (before_windows,
                                                           before["message_windows"]))
    print("endurance: windows after  %s, message-only %s" % (after_windows,
                                                           after["message_windows"]))
    assert own_windows(after) <= own_windows(before), (
        before_windows, before["message_windows"], after_windows, after["message_windows"], replay)

    db = sqlite3.connect("file:%s?mode=ro" % client_folder.user_path("setting.db"), uri=True)
    try:
        assert db.execute("PRAGMA integrity_check").fetchall() == [("ok",)]
        [(config,)] = db.execute("SELECT config FROM setting WHERE user = 'tessaly'").fetchall()
        assert isinstance(json.loads(config), dict)
    finally:
        db.close()

    with open(client_folder.user_path("tessaly_log.txt"), "rb") as f:
        log = f.read()
    assert log.startswith(b"\xef\xbb\xbf")
    text = log[3:].decode("utf-8", "replace")
    assert text.endswith("\r\n")
    torn = whole_log_lines(text)
    assert not torn, "%d log lines not whole%s: %s" % (len(torn), replay, torn[:10])
    try:
        log.decode("utf-8")
    except UnicodeDecodeError as error:
        raise AssertionError("the log is not UTF-8 at %d: %r%s" % (
            error.start, log[max(0, error.start - 120):error.start + 20], replay))

    # Last, so that every other check has run. What grew with the huge queries was the heap's
    # committed memory, not its live blocks: each huge query was copied many times on its way
    # through the channel, the pipes and the handlers (read and parsed once per handler), and the
    # engine's record of recent events kept its lines, the huge ones among them, as blocks that
    # lived among those copies; the room the copies freed was split by them, so the next huge query
    # took new memory. (A 10,000-query run grew by 1.14 MB per 1,000 then, 0.23 MB since.)
    message = ("private memory grows %.2f MB per 1,000 queries (bound %.2f)%s"
               % (growth / MB, MEMORY_PER_1000_QUERIES / MB, replay))
    if queries >= SETTLED_FROM_QUERIES:
        assert growth < MEMORY_PER_1000_QUERIES, message
        return
    assert growth < MEMORY_PER_1000_QUERIES_UNSETTLED, message
    if growth >= MEMORY_PER_1000_QUERIES:
        pytest.xfail("%s: a run of %d queries is too short to hold to the bound; the long run "
                     "(./scripts/endurance.sh long) holds it" % (message, queries))
