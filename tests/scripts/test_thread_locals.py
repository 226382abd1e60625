"""Thread-local variables of the shipped code hold only plain values (scalars and pointers).

With this toolchain thread-local storage is emulated over the threading runtime's keys, and the
destructor of a thread_local object runs at thread exit after the object's storage has already
been freed; a fault there leaves the runtime's key lock held, and the program hangs as it exits.
Per-thread state that owns something is owned elsewhere (a scope object, a fiber-local slot with
a callback) and reached through a plain thread_local pointer."""
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FOLDERS = ("src", "setup_new", "standins")
PLAIN = re.compile(
    r"^\s*(static\s+)?thread_local\s+(const\s+)?"
    r"(bool|char|wchar_t|int|unsigned|long|short|size_t|DWORD|HWND|u?int\d+_t|float|double"
    r"|[\w:<>]+\s*\*+)\s*\w+\s*(=[^;]*)?;")


def _thread_locals():
    for folder in FOLDERS:
        for base, _, files in os.walk(os.path.join(ROOT, folder)):
            for name in files:
                if not name.endswith((".h", ".cc", ".cpp")):
                    continue
                path = os.path.join(base, name)
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        if re.search(r"\bthread_local\b", line.split("//")[0]):
                            yield os.path.relpath(path, ROOT), number, line.rstrip()


def test_thread_locals_hold_plain_values():
    found = list(_thread_locals())
    assert found, "the scan found no thread_local at all; has the tree moved?"
    owning = ["%s:%d: %s" % entry for entry in found if not PLAIN.match(entry[2])]
    assert not owning, "thread_local objects that need a destructor:\n" + "\n".join(owning)


def test_the_pattern_tells_plain_from_owning():
    for line in ("thread_local bool g_flag = false;", "static thread_local int depth;",
                 "thread_local TextFontCache* g_cache = nullptr;"):
        assert PLAIN.match(line), line
    for line in ("thread_local std::vector<CachedTextFont> g_text_fonts;",
                 "thread_local Scratch g_scratch;", "thread_local std::string name;"):
        assert not PLAIN.match(line), line
