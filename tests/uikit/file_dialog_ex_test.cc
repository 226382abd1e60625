// The client's threaded file dialogs: results come back as engine tasks on the UI thread.
#include "uikit/shared/modal_wnd/file_dialog_ex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/scoped_temp_dir.h"
#include "include/cef_app.h"
#include "include/wrapper/cef_closure_task.h"
#include "uikit/dialog_test_util.h"
#include "uikit/shared/modal_wnd/async_modal_runner.h"

namespace {

using uikit_test::PressButton;
using uikit_test::WaitForDialogs;

// Result starts at -1 and false, so values the callback never wrote are easy to see. on_ui records
// whether the callback ran on the engine's UI thread.
struct Result {
  int calls = 0;
  int result = -1;
  std::wstring path;
  bool on_ui = false;
};

// The callback writes into *out, so out must outlive any callback still pending.
modal_wnd::DialogCallback Record(Result* out) {
  return modal_wnd::DialogCallback([out](int result, std::wstring path) {
    ++out->calls;
    out->result = result;
    out->path = path;
    out->on_ui = CefCurrentlyOn(TID_UI);
  });
}

// The engine is started and shut down around every test. StopAll runs first, so no runner outlives
// the engine.
class FileDialogExTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CefSettings settings;
    settings.no_sandbox = 1;
    ASSERT_TRUE(CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings, nullptr, nullptr));
  }
  void TearDown() override {
    AsyncModalRunnerManager::GetInstance()->StopAll();
    CefShutdown();
  }

  // Runs engine tasks until |done| or the time is up.
  template <typename Done>
  bool RunUntil(Done done, DWORD timeout_ms = 10000) {
    const DWORD start = GetTickCount();
    while (!done() && GetTickCount() - start < timeout_ms)
      PumpOnce();
    return done();
  }
  // The delayed quit task ends CefRunMessageLoop after about 20 ms. Each call therefore runs
  // whatever engine tasks are due in that time.
  static void PumpOnce() {
    CefPostDelayedTask(TID_UI, base::Bind([] { CefQuitMessageLoop(); }), 20);
    CefRunMessageLoop();
  }

  // The dialog is set up with a default name, the png default extension and one filter pair.
  static CFileDialogEx* SaveDialog(const std::wstring& name) {
    auto* dialog = new CFileDialogEx();
    dialog->SetDefaultFileName(name.c_str());
    wcscpy(dialog->def_ext, L"png");
    dialog->SetFilter({{L"图片格式(*.png)", L"*.png"}});
    return dialog;
  }
};

TEST_F(FileDialogExTest, SaveDialogOnItsOwnThreadAnsweredWithOk) {
  test_util::ScopedTempDir dir(L"uikit_dlg_");
  const std::wstring target = dir.path() + L"shot.png";
  Result got;
  SaveDialog(target)->ShowSaveDialogAsync(Record(&got));
  // The runner is counted as soon as the dialog is started, before any dialog window is visible.
  EXPECT_EQ(1u, AsyncModalRunnerManager::GetInstance()->GetRunnerCount());

  // The UI thread goes on while the dialog is open.
  auto dialogs = WaitForDialogs(1, GetCurrentThreadId(), [] { PumpOnce(); });
  ASSERT_EQ(1u, dialogs.size());
  EXPECT_EQ(0, got.calls);
  PressButton(dialogs[0], IDOK);

  ASSERT_TRUE(RunUntil([&] { return got.calls > 0; }));
  // OK with the default name unchanged gives a nonzero result, that name as the path, and a
  // callback on the UI thread.
  EXPECT_NE(0, got.result);
  EXPECT_EQ(target, got.path);
  EXPECT_TRUE(got.on_ui);
  // The finished runner leaves the list on the UI thread.
  EXPECT_TRUE(RunUntil([] { return AsyncModalRunnerManager::GetInstance()->GetRunnerCount() == 0; }));
}

TEST_F(FileDialogExTest, TwoDialogsRunOnTwoThreadsAndCancelGivesZeroWithTheInitialName) {
  Result first, second;
  // The second dialog starts once the first is up: Wine's common dialog code can fault when two
  // threads build their first dialog at the same instant. Both are then open at once.
  SaveDialog(L"first")->ShowSaveDialogAsync(Record(&first));
  ASSERT_EQ(1u, WaitForDialogs(1, GetCurrentThreadId(), [] { PumpOnce(); }).size());
  SaveDialog(L"second")->ShowSaveDialogAsync(Record(&second));
  auto dialogs = WaitForDialogs(2, GetCurrentThreadId(), [] { PumpOnce(); });
  ASSERT_EQ(2u, dialogs.size());
  // The two dialogs belong to different threads, so one runner's dialog does not block the other.
  EXPECT_NE(GetWindowThreadProcessId(dialogs[0], nullptr),
            GetWindowThreadProcessId(dialogs[1], nullptr));
  for (HWND dialog : dialogs)
    PressButton(dialog, IDCANCEL);
  ASSERT_TRUE(RunUntil([&] { return first.calls && second.calls; }))
      << first.calls << " " << second.calls << " " << uikit_test::FindDialogs(GetCurrentThreadId()).size();
  // Cancel gives 0, and the path is the initial name each dialog was given. Each callback runs
  // exactly once.
  EXPECT_EQ(0, first.result);
  EXPECT_EQ(L"first", first.path);
  EXPECT_EQ(0, second.result);
  EXPECT_EQ(L"second", second.path);
  EXPECT_EQ(1, first.calls);
  EXPECT_EQ(1, second.calls);
}

TEST_F(FileDialogExTest, StopAllEndsAnOpenDialogAndPostsNothingAfterwards) {
  Result got;
  SaveDialog(L"left open")->ShowSaveDialogAsync(Record(&got));
  ASSERT_EQ(1u, WaitForDialogs(1, GetCurrentThreadId(), [] { PumpOnce(); }).size());
  // After StopAll no runner remains and no dialog is visible.
  AsyncModalRunnerManager::GetInstance()->StopAll();  // waits for the dialog's thread
  EXPECT_EQ(0u, AsyncModalRunnerManager::GetInstance()->GetRunnerCount());
  EXPECT_TRUE(uikit_test::FindDialogs(GetCurrentThreadId()).empty());
  // Neither the result nor the removal reaches the UI thread.
  RunUntil([] { return false; }, 300);
  EXPECT_EQ(0, got.calls);
}

TEST_F(FileDialogExTest, NullDialogIsRefused) {
  EXPECT_FALSE(AsyncModalRunnerManager::GetInstance()->RunDialog(nullptr));
}

// The pairs come out as A then B, the reverse of the order given. Each pair is 11 characters: a
// 6-character description, a nul, a 3-character pattern and a nul. The two pairs make the 22
// characters compared.
TEST(FileDialogExSetupTest, FilterListIsPairsThenOneMoreNul) {
  CFileDialogEx dialog;
  dialog.SetFilter({{L"B(*.b)", L"*.b"}, {L"A(*.a)", L"*.a"}});
  const std::wstring want(L"A(*.a)\0*.a\0B(*.b)\0*.b\0\0", 22);
  EXPECT_EQ(want, std::wstring(dialog.filter, 22));
  // lpstrFilter points at the dialog's own filter buffer, not at a copy.
  EXPECT_EQ(dialog.filter, dialog.ofn.lpstrFilter);
}

TEST(FileDialogExSetupTest, LongFilterAndNameAreCutAndStayTerminated) {
  CFileDialogEx dialog;
  dialog.SetFilter({{std::wstring(300, L'd'), L"*.x"}});
  // The 300-character description is cut to 259 characters, and the buffer's last element stays
  // nul. The default name is cut the same way, to match nMaxFile of 260 (259 plus the nul).
  EXPECT_EQ(L'\0', dialog.filter[CFileDialogEx::kFilterLength - 1]);
  EXPECT_EQ(259u, wcslen(dialog.filter));
  dialog.SetDefaultFileName(std::wstring(300, L'n').c_str());
  EXPECT_EQ(259u, wcslen(dialog.file_name));
  EXPECT_EQ(DWORD(OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                  OFN_EXTENSIONDIFFERENT | OFN_EXPLORER),
            dialog.ofn.Flags);
  EXPECT_EQ(260u, dialog.ofn.nMaxFile);
}

}  // namespace
