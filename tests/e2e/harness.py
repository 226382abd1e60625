"""Drives our Windows programs under Wine for whole-program tests.

The browser engine stand-in reports through its automation channel (JSON lines over TCP on
127.0.0.1); `Program` starts a program with the channel switched on, collects its events and sends
commands. `FakeServer` serves HTTP and HTTPS (self-signed) on 127.0.0.1 only, with scripted answers, and
keeps every request.
"""
import http.server
import json
import os
import secrets
import shutil
import signal
import socket
import ssl
import struct
import subprocess
import tempfile
import threading
import time
import zlib


def build_dir():
    return os.environ.get("TESSALY_BUILD_DIR") or os.path.join(
        os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "build")


def screenshot(name):
    """Saves the whole virtual screen as <build>/screenshots/<name> (when ImageMagick is there)."""
    if shutil.which("import") is None:
        return
    time.sleep(0.7)  # let the last paint land
    out = os.path.join(build_dir(), "screenshots")
    os.makedirs(out, exist_ok=True)
    subprocess.run(["import", "-window", "root", os.path.join(out, name)], timeout=30)


def gradient_png(width, height):
    """A true-colour PNG: red grows to the right, green downwards, on a steady blue."""
    rows = b"".join(b"\x00" + bytes(c for x in range(width)
                                     for c in (x * 255 // width, y * 255 // height, 170))
                    for y in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows))
            + chunk(b"IEND", b""))


def read_png(path):
    """(width, height, pixels) of an 8-bit RGB or RGBA PNG file, pixels as RGB bytes row by row."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file: %s" % path)
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("unsupported PNG kind (depth %d, colour %d)" % (depth, colour))
    step = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), width * step
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b, c = prev[i], (prev[i - step] if i >= step else 0)
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line) if step == 3 else bytes(v for i, v in enumerate(line) if i % 4 != 3))
        prev = line
    return width, height, b"".join(rows)


def screen_rgb(left, top, width, height):
    """What the virtual screen shows in that rectangle now, as RGB bytes row by row."""
    out = subprocess.run(["import", "-window", "root", "-crop",
                          "%dx%d+%d+%d" % (width, height, left, top), "-depth", "8", "rgb:-"],
                         capture_output=True, check=True, timeout=60).stdout
    if len(out) != width * height * 3:
        raise ValueError("screen crop of %d bytes for %dx%d" % (len(out), width, height))
    return out


def windows_path(path):
    """The Wine path of a host path as the programs see it: under the Wine prefix's drive_c on
    drive C: (where a client without the test hooks keeps its user data), elsewhere on drive Z:
    (the host's root)."""
    path = os.path.abspath(path)
    prefix = os.environ.get("WINEPREFIX")
    if prefix:
        drive_c = os.path.join(os.path.abspath(prefix), "drive_c")
        if path == drive_c or path.startswith(drive_c + os.sep):
            return "C:" + (path[len(drive_c):] or "/").replace("/", "\\")
    return "Z:" + path.replace("/", "\\")


def file_url(path):
    return "file:///Z:" + os.path.abspath(path)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class ProgramError(Exception):
    pass


def alive_pids(pids):
    """The host processes of |pids| that still run (not ended, and not ended but unreaped)."""
    alive = []
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid, "rb") as f:
                state = f.read().rsplit(b")", 1)[1].split()[0]
        except (OSError, IndexError):
            continue
        if state not in (b"Z", b"X"):
            alive.append(pid)
    return alive


def wait_pids_gone(pids, timeout):
    """Waits until none of the host processes |pids| runs; returns those still running."""
    deadline = time.time() + timeout
    while alive_pids(pids) and time.time() < deadline:
        time.sleep(0.05)
    return alive_pids(pids)


class Program:
    """One running program with the automation channel."""

    def __init__(self, exe, args=(), env=None, start_timeout=60, stderr_path=None):
        self.exe = exe
        self.port = free_port()
        self.token = secrets.token_hex(16)
        self.events = []
        self.event_times = []  # when each event arrived (time.monotonic())
        self._replies = {}
        self._next_id = 1
        self._cond = threading.Condition()
        self._sock = None
        penv = dict(os.environ)
        penv.update(env or {})
        penv["CEF_STANDIN_AUTOMATION"] = "%d:%s" % (self.port, self.token)
        stderr = open(stderr_path, "wb") if stderr_path else subprocess.DEVNULL
        try:
            self.proc = subprocess.Popen(["wine", exe] + list(args), env=penv,
                                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                         stderr=stderr)
        finally:
            if stderr_path:
                stderr.close()
        self._connect(start_timeout)

    def _connect(self, timeout):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.proc.poll() is not None:
                raise ProgramError("program ended with %s before the channel opened" % self.proc.returncode)
            try:
                sock = socket.create_connection(("127.0.0.1", self.port), timeout=2)
            except OSError:
                time.sleep(0.1)
                continue
            sock.settimeout(None)
            # Each command goes out at once, not after the acknowledgement of the one before.
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            sock.sendall((json.dumps({"token": self.token}) + "\n").encode())
            self._sock = sock
            self._file = sock.makefile("r", encoding="utf-8")
            hello = json.loads(self._file.readline())
            if hello.get("hello") != "cefstandin":
                raise ProgramError("unexpected greeting %r" % hello)
            threading.Thread(target=self._read, daemon=True).start()
            return
        raise ProgramError("the automation channel did not open")

    def _read(self):
        for line in self._file:
            try:
                msg = json.loads(line)
            except ValueError:
                continue
            with self._cond:
                if "id" in msg and "ok" in msg:
                    self._replies[msg["id"]] = msg
                else:
                    self.events.append(msg)
                    self.event_times.append(time.monotonic())
                self._cond.notify_all()
        with self._cond:
            self._closed = True
            self._cond.notify_all()

    def command(self, cmd, timeout=20, **kwargs):
        with self._cond:
            cid = self._next_id
            self._next_id += 1
        kwargs.update({"id": cid, "cmd": cmd})
        self._sock.sendall((json.dumps(kwargs) + "\n").encode())
        with self._cond:
            if not self._cond.wait_for(lambda: cid in self._replies, timeout):
                raise ProgramError("no answer to %s" % cmd)
            reply = self._replies.pop(cid)
        if not reply["ok"]:
            raise ProgramError("%s: %s" % (cmd, reply.get("error")))
        return reply.get("result")

    def send_raw(self, cmd, raw, **kwargs):
        """Sends a command whose members in |raw| ({name: bytes}) go on the line as JSON strings
        with the given bytes as they are (text that is not UTF-8, as a page's engine may hand it
        on), without waiting; returns its id for reply()."""
        with self._cond:
            cid = self._next_id
            self._next_id += 1
        kwargs.update({"id": cid, "cmd": cmd})
        line = json.dumps(kwargs).encode()[:-1]
        for name, value in raw.items():
            line += b", " + json.dumps(name).encode() + b': "' + value + b'"'
        self._sock.sendall(line + b"}\n")
        return cid

    def reply(self, cid, timeout=20):
        """The result of the command sent with id |cid|; raises ProgramError with its error."""
        with self._cond:
            if not self._cond.wait_for(lambda: cid in self._replies, timeout):
                raise ProgramError("no answer to command %d" % cid)
            reply = self._replies.pop(cid)
        if not reply["ok"]:
            raise ProgramError("%s" % reply.get("error"))
        return reply.get("result")

    def send(self, cmd, **kwargs):
        """Sends a command without waiting for its answer; returns its id for reply()."""
        with self._cond:
            cid = self._next_id
            self._next_id += 1
        kwargs.update({"id": cid, "cmd": cmd})
        self._sock.sendall((json.dumps(kwargs) + "\n").encode())
        return cid

    def wait_event(self, predicate, timeout=20, start=0):
        """The first event from index `start` on that matches; waits for it."""
        if isinstance(predicate, str):
            name = predicate
            predicate = lambda e: e.get("event") == name
        deadline = time.time() + timeout
        with self._cond:
            while True:
                for e in self.events[start:]:
                    if predicate(e):
                        return e
                left = deadline - time.time()
                if left <= 0:
                    raise ProgramError("event not seen; last events: %s" % self.events[-15:])
                self._cond.wait(left)

    def arrival(self, event):
        """When this very event arrived (time.monotonic())."""
        with self._cond:
            return next(t for e, t in zip(self.events, self.event_times) if e is event)

    def mark(self):
        """Index of the next event (for waiting on what happens after now)."""
        with self._cond:
            return len(self.events)

    def named(self, name, start=0):
        with self._cond:
            return [e for e in self.events[start:] if e.get("event") == name]

    def wait_exit(self, timeout=30):
        return self.proc.wait(timeout)

    def renderer_pids(self):
        """The host's pids of this program's renderer sub-processes: the processes that carry the
        program's automation setting in their environment (sub-processes inherit it) and run
        with "--type=renderer"."""
        mark = ("CEF_STANDIN_AUTOMATION=%d:%s" % (self.port, self.token)).encode()
        pids = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/environ" % entry, "rb") as f:
                    if mark not in f.read().split(b"\0"):
                        continue
                with open("/proc/%s/cmdline" % entry, "rb") as f:
                    if b"--type=renderer" not in f.read().split(b"\0"):
                        continue
            except OSError:
                continue
            if alive_pids([int(entry)]):
                pids.append(int(entry))
        return pids

    def wait_new_renderer(self, known=(), timeout=20, poll=0.01):
        """The host pid of a renderer not in |known|, as soon as it runs."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            new = [pid for pid in self.renderer_pids() if pid not in known]
            if new:
                return new[0]
            time.sleep(poll)
        raise ProgramError("no new renderer process")

    def kill_browser_hard(self):
        """Ends the browser process at once with SIGKILL, as a signal or TerminateProcess ends it:
        none of its own clean-up runs."""
        os.kill(self.proc.pid, signal.SIGKILL)
        self.proc.wait(10)

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                pass
        if self._sock:
            self._sock.close()


class Answer:
    """One scripted answer of FakeServer.

    drop: close the connection without answering; drop_after: send the head with the full
    Content-Length, then only this many body bytes, then close; rate: send the body at about
    this many bytes per second; a 3xx status sends the body as the Location."""

    def __init__(self, body=b"", status=200, mime="text/plain", delay=0, drop=False,
                 drop_after=None, rate=0, headers=None):
        self.body = body.encode() if isinstance(body, str) else body
        self.status = status
        self.mime = mime
        self.delay = delay
        self.drop = drop
        self.drop_after = drop_after
        self.rate = rate
        self.headers = dict(headers or {})


class Request:
    """What one request carried, as the server received it."""

    def __init__(self, method, target, headers, body, secure):
        self.method = method
        self.target = target
        self.path = target.split("?")[0]
        self.headers = headers  # list of (name, value) in order
        self.body = body
        self.secure = secure

    def header(self, name, default=None):
        for k, v in self.headers:
            if k.lower() == name.lower():
                return v
        return default

    def __repr__(self):
        return "Request(%s %s)" % (self.method, self.target)


class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def _serve(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        record = Request(self.command, self.path, list(self.headers.items()), body,
                         self.server.secure)
        answer = self.server.owner._next_answer(record.path)
        self.server.owner._record(record)
        if answer.delay:
            time.sleep(answer.delay)
        if answer.drop:
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        body = answer.body
        self.send_response(answer.status)
        if 300 <= answer.status < 400 and body:
            self.send_header("Location", body.decode())
            body = b""
        self.send_header("Content-Type", answer.mime)
        self.send_header("Content-Length", str(len(body)))
        for k, v in answer.headers.items():
            self.send_header(k, v)
        self.end_headers()
        if answer.drop_after is not None:
            self.wfile.write(body[:answer.drop_after])
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        if answer.rate:
            step = max(1, answer.rate // 10)
            for i in range(0, len(body), step):
                self.wfile.write(body[i:i + step])
                self.wfile.flush()
                time.sleep(0.1)
        else:
            self.wfile.write(body)

    do_GET = do_POST = do_PUT = do_DELETE = do_HEAD = _serve

    def log_message(self, *args):
        pass


class FakeServer:
    """HTTP and HTTPS (self-signed for 127.0.0.1) on 127.0.0.1 only, with per-path answers and
    every request kept for the test to read."""

    def __init__(self):
        self.routes = {}  # path -> [answers], the last one repeats
        self.requests = []
        self._lock = threading.Condition()
        self._dir = tempfile.mkdtemp(prefix="fakeserver")
        self.http = self._start(False)
        self.https = self._start(True)

    def _start(self, secure):
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), _Handler)
        server.owner = self
        server.secure = secure
        server.daemon_threads = True
        if secure:
            cert, key = os.path.join(self._dir, "cert.pem"), os.path.join(self._dir, "key.pem")
            subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                            "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1",
                            "-addext", "subjectAltName=IP:127.0.0.1"],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            ctx.load_cert_chain(cert, key)
            # The platform TLS of Wine speaks up to TLS 1.2.
            ctx.maximum_version = ssl.TLSVersion.TLSv1_2
            server.socket = ctx.wrap_socket(server.socket, server_side=True)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        return server

    def _next_answer(self, path):
        with self._lock:
            answers = self.routes.get(path)
            if not answers:
                return Answer(b"not found", status=404)
            return answers.pop(0) if len(answers) > 1 else answers[0]

    def _record(self, request):
        with self._lock:
            self.requests.append(request)
            self._lock.notify_all()

    def add(self, path, body, status=200, mime="text/html", delay=0):
        """Answers every request to path; for a 3xx status the body is the Location."""
        self.add_sequence(path, [Answer(body, status, mime, delay)])

    def add_answer(self, path, answer):
        self.add_sequence(path, [answer])

    def add_sequence(self, path, answers):
        """Requests to path get these answers (Answer) in order; the last one repeats."""
        with self._lock:
            self.routes[path] = list(answers)

    def requests_to(self, path):
        with self._lock:
            return [r for r in self.requests if r.path == path]

    def wait_for_requests(self, count, timeout=10):
        with self._lock:
            return self._lock.wait_for(lambda: len(self.requests) >= count, timeout)

    def url(self, path, secure=False):
        server = self.https if secure else self.http
        return "%s://127.0.0.1:%d%s" % ("https" if secure else "http", server.server_address[1], path)

    def close(self):
        self.http.shutdown()
        self.https.shutdown()


class TelsdkControl:
    """The test control of the VoIP SDK stand-in (Telsdk.dll) in a running program.

    env() gives the environment that switches the control on (pass it to the program); connect()
    opens it once the program has initialised the SDK. Commands that raise a callback return
    after the program's callback returned (on the SDK's thread)."""

    def __init__(self):
        self.port = free_port()
        self.token = secrets.token_hex(16)
        self._sock = None
        self._file = None
        self._next_id = 1

    def env(self):
        return {"TELSDK_STANDIN_CONTROL": "%d:%s" % (self.port, self.token)}

    def connect(self, timeout=30, token=None):
        deadline = time.time() + timeout
        while True:
            try:
                sock = socket.create_connection(("127.0.0.1", self.port), timeout=10)
                break
            except OSError:
                if time.time() > deadline:
                    raise ProgramError("the SDK control did not open")
                time.sleep(0.1)
        sock.sendall((json.dumps({"token": token if token is not None else self.token}) + "\n").encode())
        f = sock.makefile("r", encoding="utf-8")
        line = f.readline()
        if not line:
            sock.close()
            raise ProgramError("the SDK control refused the connection")
        if json.loads(line).get("hello") != "telsdk":
            raise ProgramError("unexpected greeting %r" % line)
        self._sock, self._file = sock, f

    def command(self, cmd, **kwargs):
        """Sends a command; returns its result, raises ProgramError with the SDK's error."""
        kwargs.update({"id": self._next_id, "cmd": cmd})
        self._next_id += 1
        self._sock.sendall((json.dumps(kwargs) + "\n").encode())
        line = self._file.readline()
        if not line:
            raise ProgramError("the SDK control closed")
        reply = json.loads(line)
        if not reply.get("ok"):
            raise ProgramError("%s: %s" % (cmd, reply.get("error")))
        return reply.get("result")

    def incoming(self, call_id, caller="", nickname="", display=""):
        return self.command("incoming", call_id=call_id, caller=caller, nickname=nickname, display=display)

    def call_event(self, event, call_id="", caller="", called="", reason=0):
        return self.command("call_event", event=event, call_id=call_id, caller=caller, called=called,
                            reason=reason)

    def make_call_result(self, match_key=0, reason=0, caller="", callee="", caller_show="", callee_show=""):
        return self.command("make_call_result", match_key=match_key, reason=reason, caller=caller,
                            callee=callee, caller_show=caller_show, callee_show=callee_show)

    def connect_state(self, step, rescode=0):
        return self.command("connect_state", step=step, rescode=rescode)

    def log_out(self, reason=0):
        return self.command("log_out", reason=reason)

    def log(self, text):
        return self.command("log", text=text)

    def script_login(self, step, rescode):
        """The next Login ends in this failure step (2-4) instead of success."""
        return self.command("script_login", step=step, rescode=rescode)

    def calls(self, fn=None):
        """The calls the SDK received ({"fn": name, ...}), oldest first; only fn's when given."""
        return [c for c in self.command("calls") if fn is None or c["fn"] == fn]

    def state(self):
        return self.command("state")

    def close(self):
        if self._sock:
            self._sock.close()
            self._sock = None
