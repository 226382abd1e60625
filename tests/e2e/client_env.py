"""Test support for whole-program runs of the client and of programs without the engine channel.

`ProgramFolder` is a per-test copy of the build's program with its assets, a user-data folder of
its own (through the test build's TESSALY_TEST_LOCALAPPDATA hook; the shipped 32-bit build has no
hooks, so there it is the prefix's own user-data folder, emptied for each test) and seeding
helpers for the server configuration, the single-value files, the saved domain and the settings
database. `needs_test_hooks` marks the tests that need a client with the test hooks: the test
build's, or the shipped build's hooks variant (bin-hooks/).
`run_plain` starts a program without the channel and waits for it; `list_windows` lists the
desktop's top-level windows; `desk` plays the person at the desk (real mouse and key input, the
screen's pixels); `page_buttons` runs a shipped local page's own script under Node to
learn what each of its buttons sends through the bridge. `register_recorder` makes the recorder program the prefix's handler
of http, https and "tel" addresses.
"""
import functools
import json
import os
import pwd
import re
import shutil
import sqlite3
import subprocess
import tempfile
import time

import pytest

from harness import Program, build_dir, windows_path

CLIENT_EXE = "tessaly.exe"


def e2e_build_dir():
    return os.path.join(build_dir(), "tests", "e2e")


@functools.lru_cache(maxsize=None)
def has_test_hooks():
    """Whether the client under test carries the test build's hooks (the 64-bit build does)."""
    try:
        with open(os.path.join(build_dir(), "CMakeCache.txt"), encoding="utf-8") as f:
            return "TESSALY_TEST_HOOKS:BOOL=ON" in f.read()
    except FileNotFoundError:
        return True


def hooks_bin_dir():
    """The folder of a client with the test hooks: the test build's own bin/, or the shipped
    build's hooks variant bin-hooks/ (its libraries and assets are those of bin/); None when
    neither is built."""
    if has_test_hooks():
        return os.path.join(build_dir(), "bin")
    variant = os.path.join(build_dir(), "bin-hooks")
    return variant if os.path.exists(os.path.join(variant, CLIENT_EXE)) else None


def needs_test_hooks(test):
    """Marks a test that needs a client with the test hooks: it runs on hooks_bin_dir()'s client
    (the `folder` and `client_folder` fixtures take it from there), or is skipped."""
    test = pytest.mark.test_hooks(test)
    return pytest.mark.skipif(hooks_bin_dir() is None,
                              reason="needs a client with the test hooks (not built)")(test)


def wants_test_hooks(request):
    """Whether the requesting test is marked by needs_test_hooks."""
    return request.node.get_closest_marker("test_hooks") is not None


def prefix_local_app_data():
    """The local application-data folder of the Wine prefix's user, on the host."""
    return os.path.join(os.environ["WINEPREFIX"], "drive_c", "users",
                        pwd.getpwuid(os.getuid()).pw_name, "AppData", "Local")


class ProgramFolder:
    """A fresh program folder and user-data folder for one test.

    |root| keeps the program folder in that folder instead of a temporary one (made afresh);
    |prefix_user_data| leaves the user data where the shipped client keeps it, in the prefix,
    as it is (run.sh's demo: the saved domain and settings of a person's runs stay)."""

    def __init__(self, hooks=False, root=None, prefix_user_data=False):
        """hooks: the client comes from hooks_bin_dir() (see needs_test_hooks)."""
        self.root = root or tempfile.mkdtemp(prefix="tessaly-e2e-")
        self.program_dir = os.path.join(self.root, "program")
        # Without the hook the client keeps its data where the shipped one does: these tests
        # then run one at a time in that prefix.
        self.own_appdata = (hooks or has_test_hooks()) and not prefix_user_data
        self.appdata_dir = (os.path.join(self.root, "appdata") if self.own_appdata
                            else prefix_local_app_data())
        bin_dir = os.path.join(build_dir(), "bin")
        shutil.rmtree(self.program_dir, ignore_errors=True)
        os.makedirs(self.program_dir)
        exe_dir = hooks_bin_dir() if hooks else bin_dir
        shutil.copy2(os.path.join(exe_dir, CLIENT_EXE), self.program_dir)
        for name in os.listdir(bin_dir):
            if name.lower().endswith(".dll"):
                shutil.copy2(os.path.join(bin_dir, name), self.program_dir)
        for assets in ("themes", "lang", "res"):
            src = os.path.join(bin_dir, assets)
            if os.path.isdir(src):
                os.symlink(src, os.path.join(self.program_dir, assets))
        self.user_data = os.path.join(self.appdata_dir, "Corvane", "Tessaly")
        if not self.own_appdata and not prefix_user_data:
            shutil.rmtree(self.user_data, ignore_errors=True)
        os.makedirs(self.user_data, exist_ok=True)
        self.recorder_file = os.path.join(self.root, "recorded.txt")
        self.probe_file = os.path.join(self.root, "probe.txt")
        self.handover_file = os.path.join(self.root, "handover.txt")
        self.programs = []

    @property
    def exe(self):
        return os.path.join(self.program_dir, CLIENT_EXE)

    def env(self):
        env = {
            "TESSALY_RECORDER_FILE": windows_path(self.recorder_file),
            "TESSALY_PROBE_FILE": windows_path(self.probe_file),
            "TESSALY_HANDOVER_FILE": windows_path(self.handover_file),
        }
        if self.own_appdata:
            env["TESSALY_TEST_LOCALAPPDATA"] = windows_path(self.appdata_dir) + "\\"
        return env

    # Seeding.
    def server_conf(self, conf):
        self.program_file("server_conf.json", json.dumps(conf))

    def program_file(self, name, text):
        with open(os.path.join(self.program_dir, name), "w", encoding="utf-8") as f:
            f.write(text)

    def user_file(self, name, data):
        mode = "wb" if isinstance(data, bytes) else "w"
        with open(os.path.join(self.user_data, name), mode) as f:
            f.write(data)

    def domain(self, domain):
        self.user_file("domain_cof", domain)

    def settings(self, document):
        db = sqlite3.connect(os.path.join(self.user_data, "setting.db"))
        db.execute("CREATE TABLE IF NOT EXISTS setting(user TEXT PRIMARY KEY ,config TEXT)")
        db.execute("INSERT OR REPLACE INTO setting(user, config) VALUES (?, ?)",
                   ("tessaly", json.dumps(document)))
        db.commit()
        db.close()

    # Reading.
    def setting(self, key):
        """The value of |key| in the stored settings document, or None."""
        db = sqlite3.connect(self.user_path("setting.db"))
        try:
            row = db.execute("SELECT config FROM setting WHERE user = ?", ("tessaly",)).fetchone()
        finally:
            db.close()
        return json.loads(row[0]).get(key) if row else None

    def user_path(self, name):
        return os.path.join(self.user_data, name)

    def log(self):
        try:
            with open(self.user_path("tessaly_log.txt"), encoding="utf-8-sig", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def wait_log(self, text, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if text in self.log():
                return True
            time.sleep(0.1)
        raise AssertionError("log line %r not seen; log ends: %s" % (text, self.log()[-2000:]))

    def recorded(self):
        """What the recorder (the web and "tel" handler) was handed, one start a line."""
        return _lines(self.recorder_file, "utf-8")

    def handed_over(self):
        """What the hand-over reader read, one message a line."""
        return _lines(self.handover_file, "utf-8")

    def probe_lines(self):
        """The starts of the probe installer."""
        return _lines(self.probe_file, "utf-8")

    # Starting.
    def start(self, args=(), env=None, stderr_path=None):
        """The client with the engine channel (harness.Program); |stderr_path| keeps Wine's
        standard error (its debug traces) in that file."""
        e = self.env()
        e.update(env or {})
        p = Program(self.exe, list(args), env=e, stderr_path=stderr_path)
        self.programs.append(p)
        return p

    def run_plain(self, args=(), env=None, timeout=60):
        """The client without the channel (a second start, an update start): its exit code."""
        e = self.env()
        e.update(env or {})
        return run_plain(self.exe, args, env=e, timeout=timeout)

    def close(self):
        for p in self.programs:
            p.close()
        shutil.rmtree(self.root, ignore_errors=True)
        if not self.own_appdata:
            shutil.rmtree(self.user_data, ignore_errors=True)


def _lines(path, encoding):
    try:
        with open(path, encoding=encoding) as f:
            return f.read().splitlines()
    except FileNotFoundError:
        return []


def run_plain(exe, args=(), env=None, timeout=60):
    """Starts a Windows program under Wine without the automation channel and waits for its end.
    Returns the exit code."""
    penv = dict(os.environ)
    penv.update(env or {})
    penv.pop("CEF_STANDIN_AUTOMATION", None)
    proc = subprocess.run(["wine", exe] + list(args), env=penv, stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout)
    return proc.returncode


def start_plain(exe, args=(), env=None):
    """Starts a program without the channel and returns its Popen."""
    penv = dict(os.environ)
    penv.update(env or {})
    penv.pop("CEF_STANDIN_AUTOMATION", None)
    return subprocess.Popen(["wine", exe] + list(args), env=penv, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def list_windows(children_of=None):
    """The desktop's top-level windows, or the child windows of |children_of| (a handle): dicts
    with hwnd, pid, class, title and visible."""
    args = ["--children=%d" % children_of] if children_of is not None else []
    out = subprocess.run(["wine", os.path.join(e2e_build_dir(), "e2e_window_list.exe")] + args,
                         capture_output=True, timeout=30).stdout.decode("utf-8", "replace")
    return [json.loads(line) for line in out.splitlines() if line.startswith("{")]


def desk(*steps):
    """Runs the desk helper's steps in order (tests/e2e/programs/desk.cc): real mouse and key input
    through the system's input queue, or a look at the screen's pixels. Returns the JSON lines it
    printed."""
    proc = subprocess.run(["wine", os.path.join(e2e_build_dir(), "e2e_desk.exe")]
                          + [str(step) for step in steps], capture_output=True, timeout=60)
    if proc.returncode != 0:
        raise AssertionError("desk %s: %s" % (" ".join(map(str, steps)),
                                              proc.stderr.decode("utf-8", "replace")[-500:]))
    out = proc.stdout.decode("utf-8", "replace")
    return [json.loads(line) for line in out.splitlines() if line.startswith("{")]


_WINE_TRACE_LINE = re.compile(r"^(?:(\d+\.\d+):)?[0-9a-f]+:trace:(\w+):(\w+) (.*)$")


def wine_traced(path, channel, function):
    """(time in seconds or None, text) of each call of |function| that Wine traced on |channel|
    into the standard error kept in |path| (WINEDEBUG "trace+<channel>", "+timestamp" for the
    times), oldest first."""
    out = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = _WINE_TRACE_LINE.match(line.strip())
            if m and m.group(2) == channel and m.group(3) == function:
                out.append((float(m.group(1)) if m.group(1) else None, m.group(4)))
    return out


def register_recorder():
    """Makes the recorder the prefix's handler of http, https and tel addresses."""
    recorder = windows_path(os.path.join(e2e_build_dir(), "e2e_recorder.exe"))
    for scheme in ("http", "https", "tel"):
        # Wine reads the classes root from the machine's classes only.
        key = "HKLM\\Software\\Classes\\%s" % scheme
        subprocess.run(["wine", "reg", "add", key, "/v", "URL Protocol", "/d", "", "/f"],
                       capture_output=True, timeout=60, check=True)
        subprocess.run(["wine", "reg", "add", key + "\\shell\\open\\command", "/ve", "/d",
                        '"%s" "%%1"' % recorder, "/f"], capture_output=True, timeout=60, check=True)


_PAGE_SCRIPT_RUNNER = r"""
const fs = require('fs'), vm = require('vm');
const [scripts, clicks] = JSON.parse(process.argv[1]);
const out = clicks.map((click) => {
  const sent = [];
  const page = { cefQuery: (query) => { sent.push(query.request); } };
  page.window = page;
  vm.createContext(page);
  for (const script of scripts) vm.runInContext(fs.readFileSync(script, 'utf8'), page);
  vm.runInContext(click, page);
  return sent;
});
process.stdout.write(JSON.stringify(out));
"""


def page_buttons(program_dir, page):
    """The buttons of the shipped local page res/web/html/<page>: {label: [request text, ...]},
    what each button's onclick sends through window.cefQuery when the page's own scripts run."""
    html_dir = os.path.join(program_dir, "res", "web", "html")
    with open(os.path.join(html_dir, page), encoding="utf-8") as f:
        html = f.read()
    buttons = re.findall(r'<button[^>]*\sonclick="([^"]*)"[^>]*>([^<]*)</button>', html)
    scripts = [os.path.normpath(os.path.join(html_dir, src))
               for src in re.findall(r'<script[^>]*\ssrc="([^"]+)"', html)]
    out = subprocess.run(["node", "-e", _PAGE_SCRIPT_RUNNER,
                          json.dumps([scripts, [click for click, _ in buttons]])],
                         capture_output=True, check=True, timeout=60).stdout
    return {label.strip(): sent for (_, label), sent in zip(buttons, json.loads(out))}


def probe(name):
    return os.path.join(e2e_build_dir(), "probes", name)


def signer_sha256():
    with open(probe("signer.sha256")) as f:
        return f.read().strip()


def start_on_site(server, folder, settings=None, publish=None, env=None, stderr_path=None):
    """Starts the client on a page of the fake server as its saved domain and waits until the main
    page has loaded; |publish| writes the program folder's "publish" file (1 = release build);
    |env| is added to the program's environment; |stderr_path| keeps Wine's standard error (its
    debug traces) in that file."""
    server.add("/", "<html><head><title>Work</title></head><body>Work</body></html>")
    folder.domain(server.url("").rstrip("/"))
    folder.settings(settings if settings is not None else {"minTray": 0})
    if publish is not None:
        folder.program_file("publish", str(publish))
    p = folder.start(env=env, stderr_path=stderr_path)
    p.wait_event(lambda e: e.get("event") == "OnLoadingStateChange" and e.get("browser") == 1
                 and not e["args"]["isLoading"], timeout=30)
    return p
