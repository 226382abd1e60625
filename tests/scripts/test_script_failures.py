"""The setup, test and run scripts when a step fails: each says what failed and why, and test.sh
still ends with its summary line. Failures are injected through the scripts' test variables
(a package name no registry has, or a named step that fails), so nothing is uninstalled, and
every run uses a build folder of its own, so the real build and its Wine prefix are not touched."""
import os
import shutil
import subprocess

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BAD_PACKAGE = "tessaly-no-such-package"


def _run(script, tmp_path, **env_changes):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "CI", "FULL", "I686", "I686_ONLY", "BUILD_TARGETS",
                         "TESSALY_BUILD_DIR")
           and not k.startswith("TESSALY_TEST_")}
    env["BUILD_DIR"] = str(tmp_path / "build")
    env.update(env_changes)
    proc = subprocess.run([os.path.join(ROOT, "scripts", script)], env=env, cwd=ROOT,
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, timeout=300)
    return proc.returncode, proc.stdout


def _free_display():
    n = 917
    while os.path.exists("/tmp/.X11-unix/X%d" % n) or os.path.exists("/tmp/.X%d-lock" % n):
        n += 1
    return ":%d" % n


def _install_failure():
    if os.geteuid() == 0:
        # apt's own words name the package it cannot find.
        return ["setup: apt-get install failed",
                "Unable to locate package " + BAD_PACKAGE,
                "setup: installing these packages failed: " + BAD_PACKAGE]
    return ["setup: installing needs root", BAD_PACKAGE]


# script, environment, lines expected in the output (in this order), failing step named last
CASES = {
    "missing package": (
        "test.sh", {"TESSALY_TEST_BAD_PACKAGE": BAD_PACKAGE},
        _install_failure() + ["test: the setup step failed"]),
    "build": (
        "test.sh", {"I686": "0", "TESSALY_TEST_FAIL_STEP": "build"},
        ["build: failure injected", "test: the build step failed"]),
    "32-bit build beside a failing 64-bit one": (
        "test.sh", {"CI": "true", "I686_ONLY": "0", "TESSALY_TEST_FAIL_STEP": "build build-i686"},
        ["build: failure injected", "test: the end of the 32-bit build's output",
         "build-i686: failure injected", "test: the build-i686 step failed"]
        if len(os.sched_getaffinity(0)) >= 4 else
        # With fewer cores the 32-bit build runs first, alone, and its failure ends the run.
        ["build-i686: failure injected", "test: the build-i686 step failed"]),
    "32-bit build alone (CI on fewer than 4 cores)": (
        "test.sh", {"I686_ONLY": "1", "TESSALY_TEST_FAIL_STEP": "build build-i686"},
        ["test: the shipped 32-bit build only (I686_ONLY=1): no 64-bit build",
         "build-i686: failure injected", "test: the build-i686 step failed"]),
    "32-bit run without qemu-i386 registered": (
        "test-i686.sh", {"TESSALY_TEST_FAIL_STEP": "binfmt-i386"},
        ["binfmt-i386: failure injected", "test-i686: the binfmt-i386 step failed"]),
    "run without a display": (
        "run.sh", {"DISPLAY": "", "TESSALY_TEST_FAIL_STEP": "build"},
        ["run: no display (DISPLAY is not set): running on a virtual screen; a screenshot of it"
         " is saved every 5 s to {build}/run-screen.png",
         "build: failure injected", "run: the build step failed"]),
}


def _in_order(output, expected):
    at = 0
    for line in expected:
        found = output.find(line, at)
        assert found >= 0, "missing (in order): %r\n--- output:\n%s" % (line, output)
        at = found + len(line)


@pytest.mark.parametrize("case", sorted(CASES))
def test_a_failing_step_is_named_with_its_cause(case, tmp_path):
    script, env, expected = CASES[case]
    rc, out = _run(script, tmp_path, **env)
    assert rc != 0, out
    _in_order(out, [line.format(build=tmp_path / "build") for line in expected])
    if script in ("test.sh", "test-i686.sh"):
        # The summary line closes every run, failed steps included.
        assert out.rstrip("\n").splitlines()[-1] == "0 passed, 1 failed", out
    # Nothing was built.
    assert not (tmp_path / "build" / "build.ninja").exists()
    if env.get("I686_ONLY") == "1":
        assert "build: failure injected" not in out, out  # no 64-bit build was started


def test_run_with_a_display_that_does_not_answer_says_so_before_building(tmp_path):
    display = _free_display()
    rc, out = _run("run.sh", tmp_path, DISPLAY=display)
    assert rc == 1, out
    last = out.rstrip("\n").splitlines()[-1]
    assert last.startswith("run: display %s cannot be opened (" % display), out
    assert "unable to open display" in last, out
    assert not (tmp_path / "build").exists()


def test_a_failed_npm_download_shows_what_npm_said(tmp_path):
    # A copy of the scripts whose deps/ lacks only the npm package, and an npm registry address
    # on this machine where nothing listens: npm's own error must reach the reader.
    shutil.copytree(os.path.join(ROOT, "scripts"), tmp_path / "scripts")
    for done in ("jsoncpp", "zlib", "7zip"):
        (tmp_path / "deps" / done).mkdir(parents=True)
        (tmp_path / "deps" / done / ".stamp").touch()
    env = dict(os.environ, npm_config_registry="http://127.0.0.1:9/", npm_config_fetch_retries="0")
    proc = subprocess.run([str(tmp_path / "scripts" / "fetch-deps.sh")], env=env,
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, timeout=120)
    assert proc.returncode != 0, proc.stdout
    _in_order(proc.stdout, ["fetch-deps: npm pack failed", "ECONNREFUSED",
                            "fetch-deps: could not download better-sqlite3-multiple-ciphers@"])
    assert not (tmp_path / "deps" / "sqlite3mc" / ".stamp").exists()


# arguments, what test.sh makes of them (None: refused with the usage line)
ARGUMENTS = {
    "a bare word is the name filter": (["base_"], "-R base_"),
    "CTest's own options": (["-R", "base_", "-j", "2"], "-R base_ -j 2"),
    "a word and an option": (["ui_", "--output-on-failure"], "-R ui_ --output-on-failure"),
    "an option CTest does not know": (["--filter=base_"], None),
    "two bare words": (["base_", "ui_"], None),
    "an option without its value": (["-R"], None),
}


@pytest.mark.parametrize("case", sorted(ARGUMENTS))
def test_test_arguments_are_a_filter_or_refused_before_anything_runs(case, tmp_path):
    args, picked = ARGUMENTS[case]
    env = {k: v for k, v in os.environ.items() if not k.startswith("TESSALY_TEST_")}
    env.update(BUILD_DIR=str(tmp_path / "build"), TESSALY_TEST_FAIL_STEP="setup")
    proc = subprocess.run([os.path.join(ROOT, "scripts", "test.sh"), *args], env=env, cwd=ROOT,
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, timeout=120)
    out = proc.stdout
    assert out.rstrip("\n").splitlines()[-1] == "0 passed, 1 failed", out
    if picked is None:
        assert "usage: scripts/test.sh" in out, out
        assert "setup" not in out, out  # refused before the first step
    else:
        assert "test: only the CTest tests picked by: %s (no pytest tests)" % picked in out, out
        assert "test: the setup step failed" in out, out
