"""Drives our Windows programs under Wine for whole-program tests.

The browser engine stand-in reports through its automation channel (JSON lines over TCP on
127.0.0.1); `Program` starts a program with the channel switched on, collects its events and sends
commands. `FakeServer` serves HTTP and HTTPS (self-signed) on 127.0.0.1 only.
"""
import http.server
import json
import os
import secrets
import socket
import ssl
import subprocess
import tempfile
import threading
import time


def build_dir():
    return os.environ.get("TESSALY_BUILD_DIR") or os.path.join(
        os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "build")


def windows_path(path):
    """The Wine path of a host path (drive Z: is the host's root)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def file_url(path):
    return "file:///Z:" + os.path.abspath(path)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class ProgramError(Exception):
    pass


class Program:
    """One running program with the automation channel."""

    def __init__(self, exe, args=(), env=None, start_timeout=60):
        self.exe = exe
        self.port = free_port()
        self.token = secrets.token_hex(16)
        self.events = []
        self._replies = {}
        self._next_id = 1
        self._cond = threading.Condition()
        self._sock = None
        penv = dict(os.environ)
        penv.update(env or {})
        penv["CEF_STANDIN_AUTOMATION"] = "%d:%s" % (self.port, self.token)
        self.proc = subprocess.Popen(["wine", exe] + list(args), env=penv, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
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

    def send(self, cmd, **kwargs):
        """Sends a command without waiting for its answer."""
        with self._cond:
            cid = self._next_id
            self._next_id += 1
        kwargs.update({"id": cid, "cmd": cmd})
        self._sock.sendall((json.dumps(kwargs) + "\n").encode())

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

    def mark(self):
        """Index of the next event (for waiting on what happens after now)."""
        with self._cond:
            return len(self.events)

    def named(self, name, start=0):
        with self._cond:
            return [e for e in self.events[start:] if e.get("event") == name]

    def wait_exit(self, timeout=30):
        return self.proc.wait(timeout)

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                pass
        if self._sock:
            self._sock.close()


class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def do_GET(self):
        route = self.server.routes.get(self.path.split("?")[0])
        self.server.requests.append(self.path)
        if route is None:
            route = (404, "text/plain", b"not found", 0)
        status, mime, body, delay = route
        if delay:
            time.sleep(delay)
        self.send_response(status)
        if 300 <= status < 400:
            self.send_header("Location", body.decode())
            body = b""
        self.send_header("Content-Type", mime)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class FakeServer:
    """HTTP and HTTPS on 127.0.0.1 only, with per-path answers."""

    def __init__(self):
        self.routes = {}
        self.requests = []
        self._dir = tempfile.mkdtemp(prefix="fakeserver")
        self.http = self._start(False)
        self.https = self._start(True)

    def _start(self, secure):
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), _Handler)
        server.routes = self.routes
        server.requests = self.requests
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

    def add(self, path, body, status=200, mime="text/html", delay=0):
        """Answers GET path; for a 3xx status the body is the Location."""
        if isinstance(body, str):
            body = body.encode()
        self.routes[path] = (status, mime, body, delay)

    def url(self, path, secure=False):
        server = self.https if secure else self.http
        return "%s://127.0.0.1:%d%s" % ("https" if secure else "http", server.server_address[1], path)

    def close(self):
        self.http.shutdown()
        self.https.shutdown()
