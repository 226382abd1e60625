"""The client's context menus for each kind of spot in the page, in release and test builds, saving
and copying a picture of the page, and downloads handed to the user's web browser."""
import os
import re
import time

import pytest

from client_env import start_on_site
from harness import file_url, gradient_png, windows_path
from test_client_program import wait_for

PAGE, LINK, MEDIA, SELECTION, EDITABLE = 0x1, 0x4, 0x8, 0x10, 0x20
IMAGE, VIDEO = 1, 2





def menu(p, **params):
    """The built menu: "-" for a separator, (id, label) for an enabled item, (id, label, False)
    for a disabled one."""
    model = p.command("context_menu", browser=1, params=params, command=0, show=False)["model"]
    out = []
    for item in model:
        if item.get("separator"):
            out.append("-")
        elif item["enabled"]:
            out.append((item["id"], item["label"]))
        else:
            out.append((item["id"], item["label"], False))
    return out


PAGE_ITEMS = [(100, "后退", False), (101, "前进", False), (103, "刷新")]

MENUS = [
    (dict(type_flags=PAGE), PAGE_ITEMS),
    (dict(type_flags=LINK | PAGE, link_url="http://h/chat/9"),
     [(26503, "在浏览器中打开"), (26505, "复制链接地址")]),
    (dict(type_flags=LINK | MEDIA, media_type=IMAGE, link_url="http://h/x"),
     [(26503, "在浏览器中打开"), (26504, "在新窗口中打开"), (26505, "复制链接地址")]),
    (dict(type_flags=MEDIA, media_type=IMAGE, source_url="http://h/p.png"),
     [(26506, "图片另存为"), (26507, "复制图片"), (26508, "复制图片地址")]),
    (dict(type_flags=MEDIA, media_type=VIDEO, source_url="http://h/v.mp4"),
     [(26506, "视频另存为"), (26508, "复制视频地址")]),
    (dict(type_flags=EDITABLE | SELECTION, edit_flags=0x8 | 0x40),
     [(110, "撤销", False), (111, "重做", False), "-", (112, "剪切", False), (113, "复制"),
      (114, "粘贴", False), (116, "全选")]),
    (dict(type_flags=SELECTION | PAGE), [(113, "复制")]),
]


def test_menus_of_a_release_build(server, client_folder):
    p = start_on_site(server, client_folder)
    for params, expected in MENUS:
        assert menu(p, **params) == expected, params
    p.command("fullscreen", browser=1, on=True)
    assert menu(p, type_flags=PAGE) == []


def test_a_test_build_puts_the_developer_tools_first(server, client_folder):
    p = start_on_site(server, client_folder, publish=2)
    tools = [(26501, "开发者工具"), (26502, "开发者检查"), "-"]
    assert menu(p, type_flags=PAGE) == tools + PAGE_ITEMS
    assert menu(p, type_flags=SELECTION) == tools + [(113, "复制")]


def test_refresh_on_the_failure_page_loads_the_page_that_failed(server, client_folder):
    p = start_on_site(server, client_folder)
    local = file_url(os.path.join(client_folder.program_dir, "res", "web", "html", "netfail.html"))
    mark = p.mark()
    p.command("navigate", browser=1, url=local)
    p.wait_event(lambda e: e.get("event") == "OnAddressChange" and "netfail.html" in str(e["args"]),
                 start=mark)
    assert menu(p, type_flags=PAGE)[-1] == (26509, "刷新")
    p.command("context_menu", browser=1, params={"type_flags": PAGE}, command=26509, show=False)
    assert client_folder.wait_log("[api]user.call refresh by menu")


@pytest.mark.parametrize("url, mime, opened", [
    ("http://127.0.0.1:9/pic/imageView/2/w/80?x=1", "image/png",
     r"http://127\.0\.0\.1:9/pic/download=\d+\.png/2/w/80\?x=1"),
    ("http://127.0.0.1:9/pic/imageView?x=1", "", r"http://127\.0\.0\.1:9/pic/download=\d+\?x=1"),
    ("http://127.0.0.1:9/files/report.pdf", "application/pdf",
     r"http://127\.0\.0\.1:9/files/report\.pdf"),
])
def test_downloads_are_cancelled_and_opened_in_the_web_browser(server, client_folder, web_recorder,
                                                               url, mime, opened):
    p = start_on_site(server, client_folder)
    mark = p.mark()
    p.command("download", browser=1, url=url, mime=mime, suggested_name="x")
    p.wait_event("CefDownloadItemCallback::Cancel", start=mark)
    deadline = time.time() + 20
    while time.time() < deadline and not client_folder.recorded():
        time.sleep(0.1)
    assert re.fullmatch(opened, client_folder.recorded()[0].strip('"'))


def picture_command(p, command, url):
    p.command("context_menu", browser=1, command=command, show=False,
              params=dict(type_flags=MEDIA, media_type=IMAGE, source_url=url))


@pytest.mark.parametrize("chosen", [True, False])
def test_saving_a_picture_asks_for_a_file_then_downloads_into_it(server, client_folder, chosen):
    picture = gradient_png(64, 48)
    server.add("/pics/s.png", picture, mime="image/png")
    p = start_on_site(server, client_folder)
    target = os.path.join(client_folder.root, "saved.png")
    p.command("file_dialog_answer", paths=[windows_path(target)] if chosen else [])
    mark = p.mark()
    picture_command(p, 26506, server.url("/pics/s.png"))
    dialog = p.wait_event("CefBrowserHost::RunFileDialog", start=mark)["args"]
    assert re.fullmatch(r"\d+\.png", dialog["default_file_path"])
    if chosen:
        wait_for(lambda: os.path.exists(target) and open(target, "rb").read() == picture,
                 what="the saved picture")
    else:
        time.sleep(1.5)
        assert server.requests_to("/pics/s.png") == [] and not os.path.exists(target)


def test_copying_a_picture_downloads_it_without_a_dialog(server, client_folder):
    server.add("/pics/c.png", gradient_png(32, 32), mime="image/png")
    p = start_on_site(server, client_folder)
    mark = p.mark()
    picture_command(p, 26507, server.url("/pics/c.png"))
    wait_for(lambda: server.requests_to("/pics/c.png"), what="the picture's download")
    assert p.named("CefBrowserHost::RunFileDialog", start=mark) == []
