// The client's main message loops: the engine's loop and the Win32 loop with
// its hidden task window.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <thread>

#include "app/cef/main_message_loop_multithreaded_win.h"
#include "app/cef/main_message_loop_std.h"
#include "include/base/cef_bind.h"
#include "include/cef_app.h"
#include "include/wrapper/cef_closure_task.h"
#include "tracked_task.h"

namespace {

void Append(std::string* out, std::string item) { *out += item; }

// Tasks posted before Run are queued and run in posting order once Run starts; the third one
// quits, and Run returns 0.
TEST(MainMessageLoopMultithreadedWinTest, TasksPostedBeforeRunRunFirstInOrder) {
  client::MainMessageLoopMultithreadedWin loop;
  std::string order;
  loop.PostTask(CefCreateClosureTask(base::Bind(&Append, &order, "1")));
  loop.PostTask(CefCreateClosureTask(base::Bind(&Append, &order, "2")));
  loop.PostTask(CefCreateClosureTask(base::Bind(
      [](client::MainMessageLoopMultithreadedWin* l, std::string* o) {
        *o += "3";
        l->Quit();
      },
      &loop, &order)));
  EXPECT_EQ(0, loop.Run());
  EXPECT_EQ("123", order);
}

TEST(MainMessageLoopMultithreadedWinTest, QuitFromAnotherThreadEndsRunWithZero) {
  client::MainMessageLoopMultithreadedWin loop;
  bool on_loop_thread = false;
  std::thread quitter;
  loop.PostTask(CefCreateClosureTask(base::Bind(
      [](client::MainMessageLoopMultithreadedWin* l, bool* on, std::thread* t) {
        *on = l->RunsTasksOnCurrentThread();
        *t = std::thread([l] {
          // Quit arrives 50 ms later from another thread while Run is waiting, and Run still ends
          // with 0.
          Sleep(50);
          l->Quit();
        });
      },
      &loop, &on_loop_thread, &quitter)));
  EXPECT_EQ(0, loop.Run());
  quitter.join();
  EXPECT_TRUE(on_loop_thread);
  bool other = true;
  std::thread([&] { other = loop.RunsTasksOnCurrentThread(); }).join();
  EXPECT_FALSE(other);
}

TEST(MainMessageLoopMultithreadedWinTest, TaskPostedAfterTheLoopEndedIsReleasedUnrun) {
  bool ran = false, deleted = false;
  {
    client::MainMessageLoopMultithreadedWin loop;
    // Quit before Run makes Run return at once.
    loop.Quit();
    EXPECT_EQ(0, loop.Run());
    {
      CefRefPtr<Tracked> obj = new Tracked(&ran, &deleted);
      // The task is kept, not run, after the loop has ended: the object stays alive until the loop
      // itself is destroyed.
      loop.PostTask(CefCreateClosureTask(base::Bind(&Tracked::Run, obj.get())));
    }
    EXPECT_FALSE(deleted);
  }
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(ran);
}

// A dialog with one default OK button, built in memory.
HWND MakeDialog(DLGPROC proc, LPARAM param) {
  // Static and 4-byte aligned, because a DLGTEMPLATE must start on a DWORD boundary; it is cleared
  // each call, and 128 WORDs leave room for the template, one item and their arrays.
  alignas(4) static WORD buf[128];
  memset(buf, 0, sizeof(buf));
  WORD* p = buf;
  auto* dlg = reinterpret_cast<DLGTEMPLATE*>(p);
  dlg->style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  // One item: the OK button below; cx and cy are in dialog units.
  dlg->cdit = 1;
  dlg->cx = 100;
  dlg->cy = 50;
  // The menu, class and title arrays follow the template, each one zero WORD, meaning none or the
  // default.
  p = reinterpret_cast<WORD*>(dlg + 1);
  *p++ = 0;  // menu
  *p++ = 0;  // class
  *p++ = 0;  // title
  // Rounds up to a multiple of 4, since each DLGITEMTEMPLATE must also start on a DWORD boundary.
  p = reinterpret_cast<WORD*>((reinterpret_cast<uintptr_t>(p) + 3) & ~uintptr_t(3));
  auto* item = reinterpret_cast<DLGITEMTEMPLATE*>(p);
  item->style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
  item->x = 10;
  item->y = 10;
  item->cx = 40;
  item->cy = 14;
  item->id = IDOK;
  // After the item: its class as 0xFFFF plus a predefined atom, then the null-terminated text
  // "OK".
  p = reinterpret_cast<WORD*>(item + 1);
  *p++ = 0xFFFF;
  *p++ = 0x0080;  // button
  *p++ = L'O';
  *p++ = L'K';
  *p++ = 0;
  *p++ = 0;  // no creation data
  // A modeless dialog, so the loop under test, not a modal loop of its own, has to deliver its
  // messages; param arrives in WM_INITDIALOG.
  return CreateDialogIndirectParamW(GetModuleHandleW(nullptr), dlg, nullptr, proc, param);
}

struct DialogState {
  client::MainMessageLoopMultithreadedWin* loop;
  bool ok_pressed = false;
};

INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    // Stores the DialogState pointer for the WM_COMMAND branch, and returns TRUE so the dialog
    // sets its default focus.
    SetWindowLongPtrW(hwnd, DWLP_USER, lp);
    return TRUE;
  }
  if (msg == WM_COMMAND && LOWORD(wp) == IDOK) {
    auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    state->ok_pressed = true;
    // Pressing OK ends the loop's Run, which is the only normal way out of the test.
    state->loop->Quit();
    return TRUE;
  }
  return FALSE;
}

TEST(MainMessageLoopMultithreadedWinTest, CurrentModalDialogGetsItsDialogKeys) {
  client::MainMessageLoopMultithreadedWin loop;
  DialogState state{&loop};
  HWND dialog = MakeDialog(&DialogProc, reinterpret_cast<LPARAM>(&state));
  ASSERT_TRUE(dialog);
  HWND button = GetDlgItem(dialog, IDOK);
  loop.SetCurrentModalDialog(dialog);
  // Enter on the dialog's button presses the default button only through the dialog's message handling.
  loop.PostTask(CefCreateClosureTask(base::Bind([](HWND b) {
    SetFocus(b);
    // The key is posted to the button, not the dialog, and only the loop's handling of the current
    // modal dialog can turn it into IDOK.
    PostMessageW(b, WM_KEYDOWN, VK_RETURN, 0);
  }, button)));
  // A safety stop if the key never reaches the dialog.
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread guard([&loop, done] {
    // If the dialog has not ended Run within 3 s, the guard quits the loop so the assertions can
    // report it.
    if (WaitForSingleObject(done, 3000) == WAIT_TIMEOUT) loop.Quit();
  });
  EXPECT_EQ(0, loop.Run());
  // Signalled after Run returns, so the guard wakes and exits without quitting.
  SetEvent(done);
  guard.join();
  CloseHandle(done);
  EXPECT_TRUE(state.ok_pressed);
  // Cleared before the window is destroyed, so the loop is not left holding a dead handle.
  loop.SetCurrentModalDialog(nullptr);
  DestroyWindow(dialog);
}

TEST(MainMessageLoopStdTest, RunsTheEngineLoop) {
  CefSettings settings;
  ASSERT_TRUE(CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings, nullptr, nullptr));
  {
    // This loop needs the engine started first, and the inner scope ends it before CefShutdown.
    client::MainMessageLoopStd loop;
    EXPECT_TRUE(loop.RunsTasksOnCurrentThread());
    std::string order;
    loop.PostTask(CefCreateClosureTask(base::Bind(&Append, &order, "a")));
    loop.PostTask(CefCreateClosureTask(base::Bind(
        [](client::MainMessageLoopStd* l, std::string* o) {
          *o += "b";
          l->Quit();
        },
        &loop, &order)));
    EXPECT_EQ(0, loop.Run());
    EXPECT_EQ("ab", order);
  }
  CefShutdown();
}

}  // namespace
