"""Finds what makes the client's memory grow: one kind of operation at a time against one client.

Not collected by a plain test run (its name has no "test_" in front); run it on its own:
    MEMORY_PROBE=valid:setting,malformed,crash ./scripts/endurance.sh probe
Each kind named in MEMORY_PROBE (comma-separated; default: all of them, about half an hour) gets a
fresh client, a warm-up of queries (so the engine's record of recent events is full) and of that
kind, then MEMORY_PROBE_COUNT operations (default 2,000; MEMORY_PROBE_WARM_UP, default 500). It
prints the client's private memory at 8 checkpoints and its growth per 1,000 operations, the
engine's live objects (browsers, frames, renderer links, query callbacks) before and after, and
the mappings of the process whose anonymous memory changed most (a heap that grows while its live
blocks do not is fragmentation, not a leak).
Kinds: "idle" (nothing: the client's own drift), "valid:<type>" (valid queries of one bridge type),
"wrong-kind", "huge", "malformed", "not-utf8", "lone-surrogate", "foreign" (queries from frames
the client refuses), "mix" (the endurance test's own mix), "crash" and "popup" (one for every ten
operations). MEMORY_PROBE_HUGE sets the largest huge query (default 256 KB).
"""
import json
import os
import random
import time

import pytest

from client_env import needs_test_hooks
from test_client_endurance import (BATCH, Client, MB, QueryMaker, growth_per_query,
                                   private_bytes)

KINDS = ["idle", "valid:image", "valid:audio", "valid:notify", "valid:networkstatus",
         "valid:onlinestatus", "valid:read", "valid:user", "valid:chatHelper", "valid:setting",
         "valid:voip", "valid:misc", "valid:app", "valid:other", "wrong-kind", "huge", "malformed",
         "not-utf8", "lone-surrogate", "foreign", "crash", "popup", "mix"]


def anon_by_region(unix_pid):
    """Anonymous resident kB of each mapping of the process, by its start address."""
    out = {}
    current = None
    with open("/proc/%d/smaps" % unix_pid) as f:
        for line in f:
            head = line.split()
            if "-" in head[0] and not head[0].endswith(":"):
                current = (head[0], " ".join(head[5:]) if len(head) > 5 else "")
            elif head[0] == "Anonymous:":
                out[current] = int(head[1])
    return out


def region_growth(before, after):
    grown = []
    for key in set(before) | set(after):
        d = after.get(key, 0) - before.get(key, 0)
        if d:
            grown.append((d, key))
    grown.sort(reverse=True)
    return grown[:12] + [("total", sum(d for d, _ in grown))] + [("new regions", len(set(after) - set(before)), "gone", len(set(before) - set(after)))]


def selected():
    names = os.environ.get("MEMORY_PROBE")
    return names.split(",") if names else KINDS


def cases_of(maker, kind, count):
    """|count| random queries of |kind|, drawn from the endurance test's own mix."""
    out = []
    while len(out) < count:
        case = maker.case()
        if kind == "mix":
            out.append(case)
            continue
        if kind.startswith("valid:"):
            if case.kind != "valid":
                continue
            t = json.loads(case.request).get("type")
            want = kind[len("valid:"):]
            known = [k.split(":")[1] for k in KINDS if k.startswith("valid:")]
            if (t if t in known else "other") != want:
                continue
        elif case.kind != kind:
            continue
        out.append(case)
    return out


@needs_test_hooks
@pytest.mark.parametrize("kind", selected())
def test_memory_of_one_kind(server, client_folder, kind):
    rng = random.Random(int(os.environ.get("ENDURANCE_SEED", 1702)))
    count = int(os.environ.get("MEMORY_PROBE_COUNT", 2000))
    warm = int(os.environ.get("MEMORY_PROBE_WARM_UP", 500))
    client = Client(server, client_folder)
    pid = client.p.command("window_info", hwnd=client.main_hwnd())["pid"]
    maker = QueryMaker(rng, client.site, huge_max=int(os.environ.get("MEMORY_PROBE_HUGE", 256 * 1024)))
    unix_pid = client.p.proc.pid
    n = [0]

    def step(size):
        if kind == "idle":
            time.sleep(0.02 * size)
        elif kind == "crash":
            for _ in range(size // 10):
                client.crash(kill=rng.random() < 0.5)
        elif kind == "popup":
            for _ in range(size // 10):
                n[0] += 1
                client.popup(n[0])
        else:
            client.page.send(cases_of(maker, kind, size))
            client.page.drain()

    # The engine's record of recent events fills first (a thousand lines), so its growth is not
    # taken for the kind's.
    for _ in range(10):
        client.page.send(cases_of(maker, "valid:read", BATCH))
        client.page.drain()
    for _ in range(max(1, warm // BATCH)):
        step(BATCH)
    client.tidy(pid)
    samples = [(0, private_bytes(unix_pid))]
    live_before = client.p.command("live_objects")
    regions_before = anon_by_region(unix_pid)
    done = 0
    every = max(BATCH, count // 8)
    started = time.time()
    while done < count:
        step(BATCH)
        done += BATCH
        if done % every == 0 or done >= count:
            client.tidy(pid)
            samples.append((done, private_bytes(unix_pid)))
    growth = growth_per_query(samples) * 1000
    print("\nprobe %s regions %s" % (kind, region_growth(regions_before, anon_by_region(unix_pid))))
    print("\nprobe %s live objects before %s after %s" % (kind, live_before, client.p.command("live_objects")))
    faults = client.page.faults()
    print("\nprobe %-22s %+7.1f KB per 1,000 (%+.2f MB first to last, %.0f s); MB: %s%s"
          % (kind, growth / 1024, (samples[-1][1] - samples[0][1]) / MB, time.time() - started,
             [round(y / MB, 2) for _, y in samples], "; %d faults" % len(faults) if faults else ""))
