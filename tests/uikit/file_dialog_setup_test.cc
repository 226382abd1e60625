// The setup programs' threaded dialogs: results come back to framework thread 1 through the
// thread registry; the folder mode is theirs alone.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "base/thread/framework_thread.h"
#include "base/thread/thread_registry.h"
#include "base/util/at_exit.h"
#include "common/scoped_temp_dir.h"
#include "uikit/dialog_test_util.h"
#include "uikit/shared/modal_wnd/async_modal_runner.h"
#include "uikit/shared/modal_wnd/file_dialog_ex.h"

namespace {

using uikit_test::PressButton;

// The text of the item selected in the folder tree of |box|.
std::wstring SelectedTreeText(HWND box) {
  // Looks for the tree view as a direct child of the box first; when none is found there, the loop
  // searches one level deeper, child by child, and stops at the first child that holds a tree.
  HWND tree = FindWindowExW(box, nullptr, WC_TREEVIEWW, nullptr);
  for (HWND child = FindWindowExW(box, nullptr, nullptr, nullptr); !tree && child;
       child = FindWindowExW(box, child, nullptr, nullptr))
    tree = FindWindowExW(child, nullptr, WC_TREEVIEWW, nullptr);
  if (tree == nullptr)
    return std::wstring();
  // TVGN_CARET asks for the selected item. With nothing selected yet this returns null, and the
  // empty text makes the caller's retry loop try again.
  auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (item == nullptr)
    return std::wstring();
  // The buffer is zeroed so that if TVM_GETITEMW fills nothing, an empty string comes back rather
  // than stray characters.
  wchar_t text[MAX_PATH] = {};
  TVITEMW info = {};
  info.mask = TVIF_TEXT;
  info.hItem = item;
  info.pszText = text;
  info.cchTextMax = MAX_PATH;
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&info));
  return text;
}

// A framework thread that registers itself under kThreadUI in Init and unregisters in Cleanup.
// Tasks posted to kThreadUI can reach it only between those two calls.
class UiThread : public velt::FrameworkThread {
 public:
  UiThread() : FrameworkThread("ui") {}
  // Stop is called from the derived destructor so that Cleanup's override is still in place when
  // the thread winds down.
  ~UiThread() override { Stop(); }

 protected:
  void Init() override { velt::ThreadRegistry::Register(velt::kThreadUI); }
  void Cleanup() override { velt::ThreadRegistry::Unregister(); }
};

// Shared by the test thread and the UI thread. The callback writes the fields and then sets
// |done|, so the test reads them only after its wait succeeds. |calls| is atomic because the
// unknown-mode test reads it without the event having been set.
struct Result {
  // Manual-reset and initially unsignalled: once set it stays set, so a wait that starts late
  // still succeeds.
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> calls{0};
  int result = -1;
  std::wstring path;
  DWORD thread = 0;
  ~Result() { CloseHandle(done); }
};

class SetupDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ui_.Start(velt::kUILoop)); }

  // Starts |dialog| from thread 1, as the setup window does.
  void Run(CFileDialogEx* dialog, Result* out) {
    // Captures |out| by pointer. The test that owns |out| waits on |done| before it reads the
    // fields.
    dialog->callback = [out](int result, std::wstring path) {
      out->result = result;
      out->path = path;
      // Records the thread the callback really runs on, which the tests compare with the UI
      // thread's id.
      out->thread = GetCurrentThreadId();
      ++out->calls;
      // Set last, after every field is written, so a waiter that wakes sees a complete result.
      SetEvent(out->done);
    };
    // RunDialog is called on the UI thread rather than the test thread, because the results are
    // expected back on the thread that started the dialog. The test never deletes |dialog|; from
    // here on it belongs to the runner manager.
    velt::ThreadRegistry::PostTask(velt::kThreadUI, [dialog] {
      AsyncModalRunnerManager::GetInstance()->RunDialog(dialog);
    });
  }

  HWND WaitForDialog() {
    // Looks for one dialog among the UI thread's windows. Null means none appeared within the
    // helper's wait.
    auto found = uikit_test::WaitForDialogs(1, ui_.thread_id(), [] {});
    return found.empty() ? nullptr : found[0];
  }

  // A new dialog of |mode| started from thread 1; its box once it shows (null when it does not).
  HWND Start(int mode, Result* got, const wchar_t* name = nullptr) {
    // Created with new and never deleted here: it is handed on through Run.
    auto* dialog = new CFileDialogEx();
    dialog->mode = mode;
    if (name != nullptr)
      dialog->SetDefaultFileName(name);
    Run(dialog, got);
    return WaitForDialog();
  }

  velt::AtExitManager at_exit_;
  UiThread ui_;
};

TEST_F(SetupDialogTest, FolderChoiceAnsweredWithOkGivesTheFolderOnThreadOne) {
  test_util::ScopedTempDir dir(L"uikit_setup_");
  std::wstring folder = dir.path();
  folder.pop_back();  // the dialog gives paths without the trailing separator
  Result got;
  HWND box = Start(CFileDialogEx::kModeFolder, &got);
  ASSERT_NE(nullptr, box);
  // The tree fills itself after the box shows: choose until the choice has taken.
  const std::wstring leaf = folder.substr(folder.find_last_of(L'\\') + 1);
  std::wstring chosen;
  for (int i = 0; i < 100 && _wcsicmp(chosen.c_str(), leaf.c_str()) != 0; ++i) {
    SendMessageW(box, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(folder.c_str()));
    Sleep(50);
    chosen = SelectedTreeText(box);
  }
  // Streams the last text seen, so a failure shows what was selected instead.
  ASSERT_EQ(0, _wcsicmp(chosen.c_str(), leaf.c_str())) << chosen;
  PressButton(box, IDOK);
  // The ten-second bound makes a dialog that never answers fail the test rather than hang it.
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(got.done, 10000));
  // OK gives a nonzero result; the cancel test below expects exactly zero.
  EXPECT_NE(0, got.result);
  EXPECT_EQ(0, _wcsicmp(folder.c_str(), got.path.c_str())) << got.path;
  // The callback must have run on the UI thread that started the dialog.
  EXPECT_EQ(ui_.thread_id(), got.thread);
}

TEST_F(SetupDialogTest, FolderChoiceCancelledGivesZeroAndNoPath) {
  Result got;
  HWND box = Start(CFileDialogEx::kModeFolder, &got);
  ASSERT_NE(nullptr, box);
  PressButton(box, IDCANCEL);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(got.done, 10000));
  EXPECT_EQ(0, got.result);
  EXPECT_TRUE(got.path.empty());
}

TEST_F(SetupDialogTest, SaveDialogResultReachesThreadOneAndTheRunnerIsRemoved) {
  Result got;
  // A default name given up front comes back as the path even when the save dialog is cancelled.
  HWND box = Start(CFileDialogEx::kModeSave, &got, L"setup name");
  ASSERT_NE(nullptr, box);
  PressButton(box, IDCANCEL);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(got.done, 10000));
  EXPECT_EQ(L"setup name", got.path);
  EXPECT_EQ(ui_.thread_id(), got.thread);
  // The runner leaves the manager after the callback, so the count is polled every 10 ms for up to
  // five seconds. The unsigned tick difference stays correct across wraparound.
  const DWORD start = GetTickCount();
  while (AsyncModalRunnerManager::GetInstance()->GetRunnerCount() != 0 &&
         GetTickCount() - start < 5000)
    Sleep(10);
  EXPECT_EQ(0u, AsyncModalRunnerManager::GetInstance()->GetRunnerCount());
}

TEST_F(SetupDialogTest, MultipleChoiceOpenDeliversEachExistingFile) {
  test_util::ScopedTempDir dir(L"uikit_open_");
  // Two empty files for the dialog to find; each handle is closed at once.
  for (const wchar_t* name : {L"a.txt", L"b.txt"})
    CloseHandle(CreateFileW((dir.path() + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            0, nullptr));
  auto* dialog = new CFileDialogEx();
  dialog->mode = CFileDialogEx::kModeOpen;
  // Multiple selection is added on top of whatever flags the dialog has already set.
  dialog->ofn.Flags |= OFN_ALLOWMULTISELECT;
  const std::wstring folder = dir.path();
  // ofn keeps only the pointer, so |folder| must outlive the dialog. It lives until the test ends,
  // after the runner is gone.
  dialog->ofn.lpstrInitialDir = folder.c_str();
  std::vector<std::wstring> paths;
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Runs on the UI thread and pushes into |paths| by reference. Every delivered result must be
  // nonzero, and the event is set at the second path.
  dialog->callback = [&paths, done](int result, std::wstring path) {
    EXPECT_NE(0, result);
    paths.push_back(path);
    if (paths.size() == 2)
      SetEvent(done);
  };
  velt::ThreadRegistry::PostTask(velt::kThreadUI, [dialog] {
    AsyncModalRunnerManager::GetInstance()->RunDialog(dialog);
  });
  HWND box = WaitForDialog();
  ASSERT_NE(nullptr, box);
  const int kFileNameBox = 1148;
  // gone.txt does not exist. Only a.txt and b.txt must come back, one callback each, in the order
  // typed.
  SetDlgItemTextW(box, kFileNameBox, L"\"a.txt\" \"gone.txt\" \"b.txt\"");
  PressButton(box, IDOK);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(done, 10000));
  CloseHandle(done);
  // The runner is gone once its results have been posted; wait for it so |paths| is complete.
  const DWORD start = GetTickCount();
  while (AsyncModalRunnerManager::GetInstance()->GetRunnerCount() != 0 &&
         GetTickCount() - start < 5000)
    Sleep(10);
  // Each path must end in \a.txt or \b.txt, checked over its last six characters (hence the length
  // check), and must name a file that exists on disk.
  ASSERT_EQ(2u, paths.size());
  const wchar_t* names[] = {L"\\a.txt", L"\\b.txt"};
  for (int i = 0; i < 2; ++i) {
    ASSERT_GT(paths[i].size(), 6u);
    EXPECT_EQ(0, _wcsicmp(names[i], paths[i].c_str() + paths[i].size() - 6)) << paths[i];
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(paths[i].c_str())) << paths[i];
  }
}

// A dialog left in its default mode shows nothing. Within 300 ms the event stays unset and the
// callback has not run.
TEST_F(SetupDialogTest, UnknownModeShowsNothingAndDeliversNothing) {
  auto* dialog = new CFileDialogEx();
  Result got;
  Run(dialog, &got);
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(got.done, 300));
  EXPECT_EQ(0, got.calls.load());
}

}  // namespace
