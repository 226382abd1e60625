"""The client program with the VoIP SDK beside it: it starts with Telsdk.dll and shuts VoIP down at
quit."""
import os

from test_client_program import IDOK, WM_CLOSE, answer_dialog, folder, main_hwnd  # noqa: F401


def test_the_client_loads_the_sdk_and_shuts_voip_down_at_quit(folder):  # noqa: F811
    assert os.path.exists(os.path.join(folder.program_dir, "Telsdk.dll"))
    folder.settings({"minTray": 0})
    p = folder.start()
    p.wait_event("OnAfterCreated")
    folder.wait_log("app: run message loop")
    p.command("post_message", hwnd=main_hwnd(p), msg=WM_CLOSE, wparam=0, lparam=0)
    answer_dialog(p, IDOK)
    assert p.wait_exit(30) == 0
    log = folder.log()
    # Never set up in this run: the quit asks nothing of the SDK.
    assert "[voip]uninit start" in log and "[voip]no inited before" in log
    assert log.index("[voip]uninit start") < log.index("------- exit app -------")
