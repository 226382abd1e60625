"""The shipped programs start on the oldest Windows the product supports: Windows 7 as released
(6.1), without later updates. Windows' loader refuses to start a program that imports a function
its DLLs lack, so the import tables of everything the installer ships - tessalysetup.exe,
UnInstall.exe, and the payload's tessaly.exe and DLLs - may name only functions Windows 7 has;
newer ones are looked up when the program runs (GetProcAddress, with a fallback).

Both builds are read: the shipped i686 build (<build>-i686) and the x86_64 build the tests run
(<build>). A build that is not there is skipped, except in CI, which builds both (or, with
I686_ONLY=1, the i686 one alone).

How a function is known to exist on Windows 7 (the reference, in this order):
1. It comes from a DLL we ship ourselves (libweft.dll, Telsdk.dll, ...): not the system's affair.
2. Its DLL is one of SYSTEM_DLLS, each part of Windows 7 as released. Any other DLL (an API set,
   ucrtbase.dll, a compiler run-time DLL) fails.
3. The MinGW-w64 headers of the toolchain declare it when compiled for Windows 7
   (_WIN32_WINNT=WINVER=0x0601, NTDDI_VERSION=NTDDI_WIN7, _WIN32_IE=0x0800 for its IE 8): the
   headers put what a later Windows added under version guards. Every imported name is compiled
   in one C file against them; a name the compiler calls undeclared is newer (or unknown).
4. The headers' known gaps are listed in HEADER_GAPS: functions they declare without a guard
   although Windows 7 lacks them (added by Windows 8, or by a Windows 7 update). Such a name
   fails like a newer one. Add a name here when the headers are found wanting.
5. The C run-time's own start-up imports from msvcrt.dll, which no public header declares, are
   listed in CRT_STARTUP (msvcrt.dll has had them since Windows 2000).
So a name passes only when the headers declare it for Windows 7 and no gap names it; a name the
headers do not know fails too, to be checked by hand."""
import os
import re
import subprocess
import tempfile

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# DLLs of Windows 7 as released that the shipped programs may import from.
SYSTEM_DLLS = {
    "advapi32.dll", "bcrypt.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll", "dbghelp.dll",
    "gdi32.dll", "gdiplus.dll", "imm32.dll", "iphlpapi.dll", "kernel32.dll", "msimg32.dll",
    "msvcrt.dll", "msvfw32.dll", "ole32.dll", "oleaut32.dll", "psapi.dll", "shell32.dll", "shlwapi.dll",
    "user32.dll", "userenv.dll", "uxtheme.dll", "version.dll", "winhttp.dll", "winmm.dll",
    "wintrust.dll", "ws2_32.dll", "wtsapi32.dll",
}

# Declared by the MinGW-w64 headers without a version guard, but missing from Windows 7 as
# released: the name and what brought it.
HEADER_GAPS = {
    "kernel32.dll": {
        "SetDefaultDllDirectories": "Windows 7 update KB2533623",
        "AddDllDirectory": "Windows 7 update KB2533623",
        "RemoveDllDirectory": "Windows 7 update KB2533623",
        "GetSystemTimePreciseAsFileTime": "Windows 8",
        "CopyFile2": "Windows 8",
        "GetOverlappedResultEx": "Windows 8",
        "InitializeSynchronizationBarrier": "Windows 8",
        "EnterSynchronizationBarrier": "Windows 8",
        "DeleteSynchronizationBarrier": "Windows 8",
        "SetThreadpoolTimerEx": "Windows 8",
        "SetThreadpoolWaitEx": "Windows 8",
    },
}

# The C run-time start-up's imports from msvcrt.dll (no public header declares them).
CRT_STARTUP = {
    "__C_specific_handler", "__dllonexit", "__getmainargs", "__iob_func", "__initenv",
    "__lconv_init", "__set_app_type", "__setusermatherr", "__wgetmainargs", "__winitenv",
    "_acmdln", "_amsg_exit", "_cexit", "_commode", "_fmode", "_fpreset", "_initterm", "_lock",
    "_onexit", "_unlock", "_wcmdln", "__p__acmdln", "__p__commode", "__p__fmode",
    "__p__wcmdln", "__mb_cur_max", "___lc_codepage_func", "___mb_cur_max_func",
}

# Everything a shipped program may call from the system, for the compile of step 3.
HEADERS = """
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <bcrypt.h>
#include <commctrl.h>
#include <commdlg.h>
#include <dbghelp.h>
#include <gdiplus.h>
#include <imm.h>
#include <iphlpapi.h>
#include <mmsystem.h>
#include <objbase.h>
#include <oleauto.h>
#include <psapi.h>
#include <richedit.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <softpub.h>
#include <tlhelp32.h>
#include <userenv.h>
#include <uxtheme.h>
#include <vfw.h>
#include <wincrypt.h>
#include <winhttp.h>
#include <wintrust.h>
#include <wtsapi32.h>
#include <conio.h>
#include <ctype.h>
#include <direct.h>
#include <errno.h>
#include <fcntl.h>
#include <float.h>
#include <io.h>
#include <locale.h>
#include <malloc.h>
#include <math.h>
#include <process.h>
#include <setjmp.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/timeb.h>
#include <time.h>
#include <wchar.h>
#include <wctype.h>
"""

WINDOWS_7 = ("-D_WIN32_WINNT=0x0601", "-DWINVER=0x0601", "-DNTDDI_VERSION=0x06010000",
             "-D_WIN32_IE=0x0800")
NEWEST = ("-D_WIN32_WINNT=0x0A00", "-DWINVER=0x0A00", "-DNTDDI_VERSION=0x0A00000C",
          "-D_WIN32_IE=0x0A00")

ARCHES = {"i686": "i686-w64-mingw32", "x86_64": "x86_64-w64-mingw32"}


def _build(arch):
    base = os.environ.get("TESSALY_BUILD_DIR") or os.path.join(ROOT, "build")
    return base if arch == "x86_64" else base + "-" + arch


def shipped_programs(build):
    """The installer, the uninstaller and every program and DLL of the installer's payload."""
    setup = os.path.join(build, "setup_new", "src", "setup")
    found = [os.path.join(setup, "tessalysetup.exe"),
             os.path.join(build, "setup_new", "UnInstall", "UnInstall.exe")]
    stage = os.path.join(setup, "payload_stage", "release")
    for folder, _, files in os.walk(stage):
        found += [os.path.join(folder, f) for f in sorted(files)
                  if f.lower().endswith((".exe", ".dll"))]
    return found


def read_imports(objdump, program):
    """{dll (lower case): [names]} of a PE file's import table; a by-ordinal import is '#N'."""
    out = subprocess.run([objdump, "-p", program], capture_output=True, text=True, check=True,
                         timeout=120).stdout
    imports = {}
    current = None
    for line in out.splitlines():
        dll = re.match(r"\s*DLL Name: (\S+)", line)
        if dll:
            current = imports.setdefault(dll.group(1).lower(), [])
            continue
        if current is None:
            continue
        if not line.strip() or line.lstrip().startswith(("vma:", "The ", "PE File", "Section")):
            if line.startswith(("The ", "PE File")):
                current = None
            continue
        # "\t<vma>\t<hint> <name>", or "\t<vma>\t<ordinal>" for an import by ordinal.
        entry = re.match(r"\t[0-9a-fA-F]+\t\s*(\d+)\s*(\S*)", line)
        if entry and entry.group(2) and entry.group(2) != "<none>":
            current.append(entry.group(2))
        elif entry:
            current.append("#" + entry.group(1))
    return imports


def undeclared(compiler, names, defines):
    """The names the toolchain's headers do not declare, with |defines|, as a function or
    variable whose address can be taken."""
    if not names:
        return set()
    ordered = sorted(names)
    lines = ["%s" % HEADERS, "const void *volatile sink;", "void probe(void) {"]
    first = len("\n".join(lines).splitlines()) + 1  # the line of the first name
    lines += ["  sink = (const void *)&%s;" % n for n in ordered] + ["}"]
    with tempfile.TemporaryDirectory() as temp:
        path = os.path.join(temp, "probe.c")
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        result = subprocess.run([compiler, "-fsyntax-only", "-fmax-errors=0",
                                 "-fno-diagnostics-show-caret", *defines, path],
                                capture_output=True, text=True, timeout=300,
                                env=dict(os.environ, LC_ALL="C"))
    missing = set()
    for number in re.findall(r"probe\.c:(\d+):\d+: error:", result.stderr):
        index = int(number) - first
        assert 0 <= index < len(ordered), "the probe's headers do not compile:\n" + result.stderr
        missing.add(ordered[index])
    return missing


def newer_than_windows_7(arch, programs):
    """['program: dll!name (why)'] for every import Windows 7 as released lacks."""
    triplet = ARCHES[arch]
    shipped = {os.path.basename(p).lower() for p in programs}
    wanted = {}  # (dll, name) -> [programs]
    faults = []
    for program in programs:
        label = os.path.basename(program)
        for dll, names in read_imports(triplet + "-objdump", program).items():
            if dll in shipped:
                continue
            if dll not in SYSTEM_DLLS:
                faults.append("%s: %s (not a DLL of Windows 7)" % (label, dll))
                continue
            for name in names:
                if name.startswith("#"):
                    faults.append("%s: %s!%s (by ordinal: unchecked)" % (label, dll, name))
                elif name in HEADER_GAPS.get(dll, {}):
                    faults.append("%s: %s!%s (from %s)" % (label, dll, name,
                                                          HEADER_GAPS[dll][name]))
                elif not (dll == "msvcrt.dll" and name in CRT_STARTUP):
                    wanted.setdefault((dll, name), []).append(label)
    names = {name for _, name in wanted}
    missing = undeclared(triplet + "-gcc", names, WINDOWS_7)
    known_later = names - undeclared(triplet + "-gcc", missing, NEWEST) if missing else set()
    for (dll, name), users in sorted(wanted.items()):
        if name in missing:
            why = "newer than Windows 7" if name in known_later else "unknown to the headers"
            faults += ["%s: %s!%s (%s)" % (user, dll, name, why) for user in users]
    return list(dict.fromkeys(faults))  # the uninstaller ships in the payload too


@pytest.mark.parametrize("arch", sorted(ARCHES))
def test_shipped_programs_import_only_what_windows_7_has(arch):
    build = _build(arch)
    programs = shipped_programs(build)
    if not all(os.path.isfile(p) for p in programs[:2]) or len(programs) < 3:
        # CI builds both, unless it builds the 32-bit one alone (I686_ONLY=1).
        if os.environ.get("CI") and not (arch == "x86_64" and os.environ.get("I686_ONLY") == "1"):
            pytest.fail("the %s build's shipped programs are missing in %s" % (arch, build))
        pytest.skip("no %s build in %s" % (arch, build))
    names = {os.path.basename(p).lower() for p in programs}
    assert {"tessaly.exe", "tessalysetup.exe", "uninstall.exe"} <= names, sorted(names)
    faults = newer_than_windows_7(arch, programs)
    assert not faults, ("imports Windows 7 without updates lacks (look them up at run time):\n" +
                        "\n".join(faults))


PROBE_PROGRAM = r"""
#include <windows.h>
#include <winhttp.h>
int main(void) {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);           /* Windows 8, declared without a guard */
  SetDefaultDllDirectories(0x800);                 /* a Windows 7 update */
  CreateFile2(L"x", GENERIC_READ, 0, OPEN_EXISTING, NULL);  /* Windows 8 */
  SetDllDirectoryW(L"");                           /* Windows 7 has these */
  WinHttpCloseHandle(NULL);
  return (int)GetTickCount64() + (int)GetDpiForWindow(NULL);  /* and Windows 10 */
}
"""


@pytest.mark.parametrize("arch", sorted(ARCHES))
def test_the_reference_tells_windows_7_from_later(arch, tmp_path):
    """A program of our own that imports functions of Windows 8, 10 and a Windows 7 update
    beside ones Windows 7 has: exactly the later ones are found."""
    source = tmp_path / "probe.c"
    source.write_text(PROBE_PROGRAM)
    program = str(tmp_path / "probe.exe")
    subprocess.run([ARCHES[arch] + "-gcc", "-D_WIN32_WINNT=0x0A00", "-o", program, str(source),
                    "-lwinhttp"], check=True, capture_output=True, timeout=120)
    faults = newer_than_windows_7(arch, [program])
    found = sorted(f.split("!")[1].split(" ")[0] for f in faults)
    assert found == ["CreateFile2", "GetDpiForWindow", "GetSystemTimePreciseAsFileTime",
                     "SetDefaultDllDirectories"], faults
