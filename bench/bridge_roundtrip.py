"""The page's bridge, timed: a cheap query played on the engine's automation channel to the page's
answer, through the whole-program test harness's own channel. Beside it in the same run, the
baselines that split the time: the channel's own echo (`ping`, answered on the channel's thread),
the engine's test client answering a query (the renderer process and its pipes, no client code),
and the client's handler (the client's query less the test client's).

Run by bridge_roundtrip_bench.sh (BUILD_DIR and the Wine environment set). BRIDGE_BENCH_QUERIES
sets the number of queries of each kind (default 2000).
"""
import json
import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

from client_env import ProgramFolder, start_on_site  # noqa: E402
from harness import FakeServer, Program, build_dir  # noqa: E402

QUERIES = int(os.environ.get("BRIDGE_BENCH_QUERIES", "2000"))


def time_pings(p, count):
    times = []
    for _ in range(count):
        start = time.perf_counter()
        p.command("ping")
        times.append((time.perf_counter() - start) * 1000)
    return times


def time_queries(p, request, count):
    """Milliseconds from the query sent to both the command's answer and the page's callback."""
    if not isinstance(request, str):
        request = json.dumps(request)
    times = []
    for _ in range(count):
        mark = p.mark()
        start = time.perf_counter()
        call = p.command("query", browser=1, frame="main", request=request, persistent=False)["call"]
        p.wait_event(lambda e: e.get("event") == "PageCallback" and e.get("call") == call,
                     timeout=20, start=mark)
        times.append((time.perf_counter() - start) * 1000)
        if len(p.events) > 10000:  # the harness keeps every event; keep its scans short
            with p._cond:
                del p.events[:]
    return times


def figures(times):
    ordered = sorted(times)
    p99 = ordered[min(len(ordered) - 1, int(round(0.99 * len(ordered))) - 1)]
    return statistics.median(ordered), p99, ordered[-1]


def row(name, times):
    median, p99, most = figures(times)
    print("  %-38s %7.2f %7.2f %7.2f" % (name, median, p99, most))
    return median, p99


def main():
    server = FakeServer()
    server.add("/page", "<html><head><title>Bench</title></head><body>Bench</body></html>")
    results = {}
    test_client = os.path.join(build_dir(), "tests", "standins", "cef", "cef_test_client.exe")
    downloads = tempfile.mkdtemp(prefix="bench-downloads")
    p = Program(test_client, ["--download-dir=Z:" + downloads.replace("/", "\\"),
                              "--url=" + server.url("/page")])
    try:
        p.wait_event(lambda e: e.get("event") == "OnLoadingStateChange"
                     and not e["args"]["isLoading"], timeout=30)
        time_queries(p, "b:warm", 20)
        results["echo"] = time_pings(p, QUERIES)
        results["test client"] = time_queries(p, "b:1", QUERIES)
    finally:
        p.close()

    folder = ProgramFolder()
    try:
        c = start_on_site(server, folder)
        time_queries(c, {"type": "read", "fn": "notifyMesssageRead"}, 20)
        results["client echo"] = time_pings(c, QUERIES)
        results["getSettings"] = time_queries(
            c, {"type": "setting", "fn": "getSettings", "params": {}}, QUERIES)
        results["read"] = time_queries(c, {"type": "read", "fn": "notifyMesssageRead"}, QUERIES)
    finally:
        folder.close()
        server.close()

    print("bridge_roundtrip: %d queries each, through the harness's channel (ms)" % QUERIES)
    print("  %-38s %7s %7s %7s" % ("", "median", "p99", "max"))
    echo = row("channel echo (ping), test client", results["echo"])
    row("channel echo (ping), client", results["client echo"])
    base = row("test client query (no client code)", results["test client"])
    client = {}
    for name in ("getSettings", "read"):
        client[name] = row("client query: " + name, results[name])
    print("  split of the medians (ms): channel, renderer and pipes, handler")
    for name, (median, _) in client.items():
        print("    %-12s %6.2f %6.2f %6.2f" % (name, echo[0], base[0] - echo[0], median - base[0]))
    worst = max(p99 for _, p99 in client.values())
    print("  client p99 %.2f ms (goal < 10 ms)" % worst)


if __name__ == "__main__":
    main()
