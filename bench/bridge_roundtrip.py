"""The page's bridge, timed: a cheap query played on the engine's automation channel to the page's
answer, through the whole-program test harness's own channel. Beside it in the same run, the
baselines that split the time: the channel's own echo (`ping`, answered on the channel's thread),
the engine's test client answering a query (the renderer process and its pipes, no client code),
and the client's handler (the client's query less the test client's).

Each query's time is also split by hop (HOPS), from the engine's stamps on the query and its
events: the split shows where the slowest queries spend theirs.

Run by bridge_roundtrip_bench.sh (BUILD_DIR and the Wine environment set). BRIDGE_BENCH_QUERIES
sets the number of queries of each kind (default 2000); BRIDGE_BENCH_HOPS names a file for every
query's time and hops (JSON).
"""
import json
import os
import shutil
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


# The hops of one query, in order, each named by where it ends. The engine stamps each hop with
# its wall clock (microseconds, the clock of every process of the run and of this script).
HOPS = (
    ("channel in", "the command on the channel, to the channel's reader"),
    ("to UI", "the reader's task to the browser's UI thread"),
    ("pipe down", "the query through the pipe to the renderer"),
    ("renderer", "the renderer's router to the query sent up"),
    ("pipe up", "the query through the pipe to the browser's pipe reader"),
    ("to UI 2", "the reader's task to the UI thread"),
    ("handler", "the client's handlers, to the answer given"),
    ("answer down", "the answer through the pipe to the page's callback"),
    ("callback up", "the page's callback through the pipe to the pipe reader"),
    ("to UI 3", "the reader's task to the UI thread"),
    ("channel out", "the callback event on the channel, to this script"),
)


def query_hops(p, mark, sent, result, callback, done):
    """The milliseconds of each hop of one query (None where a stamp is missing)."""
    up = answer = None
    for e in p.events[mark:]:
        if e is callback:
            break
        name = e.get("event")
        if (name == "OnProcessMessageReceived" and up is None and "hops" in e
                and e.get("args", {}).get("name") == "cefQueryMsg"):
            up = e["hops"]
        elif name in ("Router::Success", "Router::Failure") and answer is None:
            answer = e.get("us")
    down = result.get("hops", {})
    back = callback.get("hops", {})
    stamps = [sent, down.get("channel_in"), down.get("ui"), down.get("renderer_in"),
              up and up.get("sent"), up and up.get("read"), up and up.get("ui"), answer,
              back.get("renderer_answer"), back.get("read"), callback.get("us"), done]
    return [None if a is None or b is None else (b - a) / 1000.0 for a, b in zip(stamps, stamps[1:])]


def time_queries(p, request, count, hops=None):
    """Milliseconds from the query sent to both the command's answer and the page's callback; the
    milliseconds of each hop of each query go to |hops| when given."""
    if not isinstance(request, str):
        request = json.dumps(request)
    times = []
    for _ in range(count):
        mark = p.mark()
        start = time.perf_counter()
        sent = time.time() * 1e6
        result = p.command("query", browser=1, frame="main", request=request, persistent=False)
        call = result["call"]
        callback = p.wait_event(lambda e: e.get("event") == "PageCallback" and e.get("call") == call,
                                timeout=20, start=mark)
        done = time.time() * 1e6
        times.append((time.perf_counter() - start) * 1000)
        if hops is not None:
            with p._cond:
                hops.append(query_hops(p, mark, sent, result, callback, done))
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


def slowest(times, hops):
    """The hops of the queries at or beyond the 99th percentile (the top 1%)."""
    p99 = figures(times)[1]
    return [h for t, h in zip(times, hops) if t >= p99]


def hop_split(kinds):
    """Per hop and kind: the median over every query, and the mean over the slowest 1%."""
    print("  split by hop (ms): median of all queries / mean of the slowest 1%")
    print("    %-12s" % "" + "".join("%20s" % name for name in kinds))
    for i, (hop, _) in enumerate(HOPS):
        cells = []
        for times, hops in kinds.values():
            everyone = [h[i] for h in hops if h[i] is not None]
            tail = [h[i] for h in slowest(times, hops) if h[i] is not None]
            if not everyone:
                cells.append("%20s" % "-")
                continue
            cells.append("%10.2f /%7.2f" % (statistics.median(everyone),
                                            statistics.mean(tail) if tail else float("nan")))
        print("    %-12s" % hop + "".join(cells))


def main():
    server = FakeServer()
    server.add("/page", "<html><head><title>Bench</title></head><body>Bench</body></html>")
    results = {}
    hops = {"test client": [], "getSettings": [], "read": []}
    test_client = os.path.join(build_dir(), "tests", "standins", "cef", "cef_test_client.exe")
    downloads = tempfile.mkdtemp(prefix="bench-downloads")
    p = Program(test_client, ["--download-dir=Z:" + downloads.replace("/", "\\"),
                              "--url=" + server.url("/page")])
    try:
        p.wait_event(lambda e: e.get("event") == "OnLoadingStateChange"
                     and not e["args"]["isLoading"], timeout=30)
        time_queries(p, "b:warm", 20)
        results["echo"] = time_pings(p, QUERIES)
        results["test client"] = time_queries(p, "b:1", QUERIES, hops["test client"])
    finally:
        p.close()
        shutil.rmtree(downloads, ignore_errors=True)

    folder = ProgramFolder()
    try:
        c = start_on_site(server, folder)
        time_queries(c, {"type": "read", "fn": "notifyMesssageRead"}, 20)
        results["client echo"] = time_pings(c, QUERIES)
        results["getSettings"] = time_queries(
            c, {"type": "setting", "fn": "getSettings", "params": {}}, QUERIES, hops["getSettings"])
        results["read"] = time_queries(c, {"type": "read", "fn": "notifyMesssageRead"}, QUERIES,
                                       hops["read"])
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
    hop_split({name: (results[name], hops[name]) for name in hops})
    if os.environ.get("BRIDGE_BENCH_HOPS"):
        with open(os.environ["BRIDGE_BENCH_HOPS"], "w") as out:
            json.dump({"hops": [h for h, _ in HOPS],
                       "queries": {name: list(zip(results[name], hops[name])) for name in hops}},
                      out)
    worst = max(p99 for _, p99 in client.values())
    print("  client p99 %.2f ms (goal < 10 ms)" % worst)


if __name__ == "__main__":
    main()
