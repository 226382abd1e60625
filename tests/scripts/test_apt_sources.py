"""setup.sh's reading and writing of apt's source lists, on apt folders of the forms a Debian
machine comes with: the one-line sources.list that debootstrap writes, the deb822
debian.sources of Debian's installer, or nothing at all. A fresh debootstrap root once ended
setup.sh silently: it read debian.sources, which that root does not have."""
import os
import subprocess

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MIRROR = "http://mirror.example/debian"
SECURITY = "http://security.example/debian-security"

LAYOUTS = {
    "one-line": {"sources.list": "deb %s bookworm-security main\n"
                                 "deb [arch=amd64 signed-by=/k.gpg] %s bookworm main\n"
                                 % (SECURITY, MIRROR)},
    "deb822": {"sources.list.d/debian.sources":
               "Types: deb\nURIs: %s\nSuites: bookworm-security\n\n"
               "Types: deb\nURIs: %s\nSuites: bookworm bookworm-updates\n" % (SECURITY, MIRROR)},
    "none": {},
}


def _apt_dir(tmp_path, layout):
    apt = tmp_path / "apt"
    (apt / "sources.list.d").mkdir(parents=True)
    for name, text in LAYOUTS[layout].items():
        (apt / name).write_text(text)
    return apt


def _run(snippet, apt):
    # Under setup.sh's own options: a failing command would end it.
    script = 'set -euo pipefail; . "%s/scripts/apt-sources.sh"; %s' % (ROOT, snippet)
    return subprocess.run(["bash", "-c", script, "-", str(apt)], capture_output=True,
                          text=True, timeout=30)


@pytest.mark.parametrize("layout, mirror", [
    ("one-line", MIRROR), ("deb822", MIRROR), ("none", "http://deb.debian.org/debian")])
def test_a_suite_is_added_from_the_machines_own_mirror(tmp_path, layout, mirror):
    apt = _apt_dir(tmp_path, layout)
    done = _run('has_suite "$1" bookworm-backports && exit 3; add_suite "$1" bookworm-backports; '
                'has_suite "$1" bookworm-backports', apt)
    assert done.returncode == 0, done.stderr
    text = (apt / "sources.list.d" / "bookworm-backports.sources").read_text()
    assert "URIs: %s\n" % mirror in text and "Suites: bookworm-backports\n" in text


@pytest.mark.parametrize("layout, written, line", [
    ("one-line", "debian-src.list", "deb-src [arch=amd64 signed-by=/k.gpg] %s bookworm main" % MIRROR),
    ("deb822", "debian-src.sources", "Types: deb-src"),
    ("none", "debian-src.list", None),
])
def test_source_entries_follow_the_package_entries(tmp_path, layout, written, line):
    apt = _apt_dir(tmp_path, layout)
    done = _run('has_deb_src "$1" && exit 3; add_deb_src "$1"; '
                'if [ -s "$1/sources.list.d/%s" ]; then has_deb_src "$1"; fi' % written, apt)
    assert done.returncode == 0, done.stderr
    text = (apt / "sources.list.d" / written).read_text()
    if line is None:
        assert text == ""
    else:
        assert line in text.splitlines()
