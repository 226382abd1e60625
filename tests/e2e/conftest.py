import os
import tempfile

import pytest

from harness import FakeServer, Program, build_dir


def _exe(*parts):
    path = os.path.join(build_dir(), *parts)
    if not os.path.exists(path):
        pytest.skip("not built: %s" % path)
    return path


@pytest.fixture
def server():
    s = FakeServer()
    yield s
    s.close()


@pytest.fixture
def test_client_exe():
    return _exe("tests", "standins", "cef", "cef_test_client.exe")


@pytest.fixture
def start_client(test_client_exe):
    """Starts the engine's test client: start_client(url=None, *extra_args)."""
    programs = []

    def start(url=None, *args):
        download_dir = tempfile.mkdtemp(prefix="downloads")
        argv = list(args) + ["--download-dir=" + "Z:" + download_dir.replace("/", "\\")]
        if url is not None:
            argv.append("--url=" + url)
        p = Program(test_client_exe, argv)
        p.download_dir = download_dir
        programs.append(p)
        return p

    yield start
    for p in programs:
        p.close()


@pytest.fixture
def start_program():
    """Starts any program of the build with the automation channel:
    start_program("src/app/tessaly.exe", ["--x"], env={...}) -> harness.Program."""
    programs = []

    def start(relative_path, args=(), env=None):
        p = Program(_exe(*relative_path.split("/")), list(args), env=env)
        programs.append(p)
        return p

    yield start
    for p in programs:
        p.close()


@pytest.fixture
def client_folder(request):
    """A fresh program and user-data folder for the client (skips when it is not built); a test
    marked needs_test_hooks gets the client with the test hooks."""
    from client_env import ProgramFolder, wants_test_hooks
    f = ProgramFolder(hooks=wants_test_hooks(request))
    if not os.path.exists(f.exe):
        pytest.skip("the client is not built")
    yield f
    f.close()


@pytest.fixture(scope="session")
def web_recorder():
    """The recorder as the prefix's web browser: client_env.ProgramFolder.recorded() lists what
    the client opened in it."""
    from client_env import register_recorder
    register_recorder()


def pytest_configure(config):
    config.addinivalue_line("markers", "test_hooks: the test runs on a client with the test hooks")
