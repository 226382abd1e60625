"""The VoIP SDK stand-in's test control, through the harness's client, against a program that
uses the SDK as the client does and prints its callbacks."""
import os
import queue
import subprocess
import threading

import pytest

from harness import ProgramError, TelsdkControl, build_dir


class Host:
    """telsdk_host.exe: prints one line per callback; takes commands on standard input."""

    def __init__(self, control, *login):
        exe = os.path.join(build_dir(), "tests", "standins", "telsdk", "telsdk_host.exe")
        if not os.path.exists(exe):
            pytest.skip("not built: %s" % exe)
        env = dict(os.environ)
        env.update(control.env())
        self.proc = subprocess.Popen(["wine", exe] + list(login), env=env, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\r\n"))

    def next_line(self, timeout=20):
        try:
            return self.lines.get(timeout=timeout)
        except queue.Empty:
            raise ProgramError("the host printed nothing more")

    def send(self, text):
        self.proc.stdin.write(text + "\n")
        self.proc.stdin.flush()

    def close(self):
        if self.proc.poll() is None:
            self.proc.stdin.close()
            try:
                self.proc.wait(20)
            except subprocess.TimeoutExpired:
                self.proc.kill()
        return self.proc.returncode


@pytest.fixture
def control():
    c = TelsdkControl()
    yield c
    c.close()


def test_login_calls_and_raised_callbacks(control):
    host = Host(control, "agent7", "pw-secret", "key-secret")
    try:
        assert host.next_line() == "ready"
        assert [host.next_line(), host.next_line()] == ["connect 1 0", "connect 0 200"]
        control.connect()
        login = control.calls("Login")[0]
        assert (login["user"], login["password_length"], login["key_length"]) == ("agent7", 9, 10)
        assert "pw-secret" not in str(control.calls())
        assert control.state() == {"initialized": True, "logged_in": True, "calls_dropped": 0}

        # Each raise returns once the program's callback has run.
        control.incoming("c-1", caller="1380000")
        assert host.next_line() == "incoming c-1 1380000"
        host.send("accept c-1")
        assert {host.next_line(), host.next_line()} == {"result 0", "event 0 3 c-1"}
        control.call_event(101, call_id="c-1", reason=7)
        assert host.next_line() == "event 7 101 c-1"
        control.make_call_result(match_key=3, callee="200")
        assert host.next_line() == "made 3 0 200"
        control.connect_state(4, 409)
        assert host.next_line() == "connect 4 409"
        control.log("sdk text")
        assert host.next_line() == "log sdk text"
        control.log_out(2)
        assert host.next_line() == "logout 2"
        assert control.state()["logged_in"] is False
        assert [c["call_id"] for c in control.calls("AcceptCall")] == ["c-1"]
    finally:
        assert host.close() == 0


def test_scripted_login_failure_and_refused_token(control):
    host = Host(control)
    try:
        assert host.next_line() == "ready"
        intruder = TelsdkControl()
        intruder.port = control.port
        with pytest.raises(ProgramError):
            intruder.connect(token="not-the-token")
        control.connect()
        with pytest.raises(ProgramError, match="unknown command"):
            control.command("no-such-command")
        control.script_login(3, 486)
        assert control.calls("Login") == []
    finally:
        assert host.close() == 0
    # After the program ended the control is gone with it.
    with pytest.raises((OSError, ProgramError)):
        control.command("state")
