"""The build's Wine prefix as scripts/wine-prefix.sh makes it."""
import os
import subprocess

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def _build():
    return os.environ.get("TESSALY_BUILD_DIR") or os.path.join(ROOT, "build")


def test_wine_loads_its_marlett_font_in_the_prefix():
    # Standard windows' caption buttons, check marks and arrows are Marlett glyphs: without the
    # font a caption's buttons show as the letters "0 1 r".
    build = _build()
    if not os.path.exists(os.path.join(build, "wineprefix", ".tessaly-ready")):
        pytest.skip("the build's Wine prefix is not made (scripts/wine-prefix.sh)")
    env = dict(os.environ, BUILD_DIR=build, WINEDEBUG="+font")
    env.pop("TESSALY_PREFIX", None)
    proc = subprocess.run(["bash", "-c", ". scripts/wine-env.sh && wine cmd /c exit"], cwd=ROOT,
                          env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          errors="replace", timeout=120)
    assert 'family_name L"Marlett"' in proc.stderr
