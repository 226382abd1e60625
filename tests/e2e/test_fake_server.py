"""The fake server itself: what other whole-program tests rely on."""
import http.client
import ssl
import time
import urllib.request

import pytest

from harness import Answer


def _fetch(server, method, path, body=None, headers=None, secure=False):
    if secure:
        ctx = ssl.create_default_context()
        ctx.check_hostname = False
        ctx.verify_mode = ssl.CERT_NONE
        conn = http.client.HTTPSConnection("127.0.0.1", server.https.server_address[1], context=ctx,
                                           timeout=10)
    else:
        conn = http.client.HTTPConnection("127.0.0.1", server.http.server_address[1], timeout=10)
    conn.request(method, path, body=body, headers=headers or {})
    resp = conn.getresponse()
    try:
        return resp.status, resp.read()
    finally:
        conn.close()


@pytest.mark.parametrize("method", ["POST", "PUT"])
def test_requests_are_kept_with_method_headers_and_body(server, method):
    server.add_answer("/up", Answer(b"stored", status=201))
    assert _fetch(server, method, "/up?x=1", b"a\x00b", {"x-pemo-token": "t", "Expect": ""}) == \
        (201, b"stored")
    (r,) = server.requests_to("/up")
    assert (r.method, r.target, r.body) == (method, "/up?x=1", b"a\x00b")
    assert r.header("X-Pemo-Token") == "t" and r.header("expect") == ""


def test_sequences_repeat_their_last_answer(server):
    server.add_sequence("/s", [Answer("one", status=500), Answer("two")])
    assert [_fetch(server, "GET", "/s") for _ in range(3)] == [(500, b"one"), (200, b"two"), (200, b"two")]
    assert _fetch(server, "GET", "/nowhere")[0] == 404
    assert server.wait_for_requests(4, timeout=1)


def test_dropped_cut_and_throttled_answers(server):
    server.add_answer("/drop", Answer(drop=True))
    server.add_answer("/cut", Answer(b"x" * 100, drop_after=10))
    server.add_answer("/slow", Answer(b"y" * 400, rate=1000))
    with pytest.raises((http.client.RemoteDisconnected, ConnectionError)):
        _fetch(server, "GET", "/drop")
    with pytest.raises(http.client.IncompleteRead):
        _fetch(server, "GET", "/cut")
    start = time.monotonic()
    assert _fetch(server, "GET", "/slow") == (200, b"y" * 400)
    assert time.monotonic() - start >= 0.3


def test_https_has_a_self_signed_certificate(server):
    server.add("/tls", "secret")
    with pytest.raises(urllib.error.URLError):
        urllib.request.urlopen(server.url("/tls", secure=True), timeout=10)
    assert _fetch(server, "GET", "/tls", secure=True) == (200, b"secret")
    assert server.requests_to("/tls")[-1].secure
