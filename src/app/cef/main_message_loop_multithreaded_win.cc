/*
 * Runs a Win32 message loop for the main thread and delivers posted tasks as a registered window
 * message to a hidden message-only window. Each posted message carries one reference to its task
 * in wParam. The window procedure runs the task and releases it, and when the loop ends
 * ReleaseUnrunTaskMessages releases any never run. Before Run creates the window, PostTask keeps
 * tasks in a queue that Run flushes in order. PostTask, Run's setup and teardown, and
 * SetCurrentModalDialog all hold the same lock.
 */
#include "app/cef/main_message_loop_multithreaded_win.h"

#include "app/cef/util_win.h"
#include "include/base/cef_bind.h"
#include "include/base/cef_logging.h"
#include "include/wrapper/cef_closure_task.h"

namespace client {
namespace {

const wchar_t kWndClass[] = L"Client_MessageWindow";
const wchar_t kTaskMessageName[] = L"Client_CustomTask";

void QuitOnMainThread() { PostQuitMessage(0); }

}  // namespace

// The constructing thread is recorded as the loop's thread for RunsTasksOnCurrentThread. The same
// message name gives the same message ID across the process.
MainMessageLoopMultithreadedWin::MainMessageLoopMultithreadedWin()
    : thread_id_(GetCurrentThreadId()),
      task_message_id_(RegisterWindowMessageW(kTaskMessageName)),
      dialog_hwnd_(nullptr),
      message_hwnd_(nullptr) {}

MainMessageLoopMultithreadedWin::~MainMessageLoopMultithreadedWin() {
  AutoLock guard(lock_);
  // Tasks that never ran are released here.
  while (!queued_tasks_.empty()) queued_tasks_.pop();
}

int MainMessageLoopMultithreadedWin::Run() {
  HINSTANCE hInstance = GetModuleHandleW(nullptr);
  {
    AutoLock guard(lock_);
    // Creating the window and flushing the queue under one lock means a concurrent PostTask either
    // queues before the flush or posts after it, so order is kept.
    message_hwnd_ = CreateMessageWindow(hInstance);
    CHECK(message_hwnd_);
    // The window procedure finds this object through the window's user data.
    SetWindowUserData(message_hwnd_, this);
    while (!queued_tasks_.empty()) {
      PostTaskInternal(queued_tasks_.front());
      queued_tasks_.pop();
    }
  }

  MSG msg;
  // GetMessageW returns 0 on WM_QUIT, ending the loop; that message's wParam is the exit code
  // returned below.
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    // Messages for the current modal dialog go to IsDialogMessageW and are not dispatched again.
    if (dialog_hwnd_ && IsDialogMessageW(dialog_hwnd_, &msg)) continue;
    if (TranslateAcceleratorW(msg.hwnd, nullptr, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }

  {
    AutoLock guard(lock_);
    // Remaining task messages are released before the window that holds them is destroyed.
    ReleaseUnrunTaskMessages();
    DestroyWindow(message_hwnd_);
    message_hwnd_ = nullptr;
  }
  return static_cast<int>(msg.wParam);
}

void MainMessageLoopMultithreadedWin::Quit() {
  // Quit goes through the task path, so PostQuitMessage runs on the main thread after tasks posted
  // earlier.
  PostTask(CefCreateClosureTask(base::Bind(&QuitOnMainThread)));
}

void MainMessageLoopMultithreadedWin::PostTask(CefRefPtr<CefTask> task) {
  AutoLock guard(lock_);
  if (message_hwnd_) PostTaskInternal(task);
  else queued_tasks_.push(task);
}

bool MainMessageLoopMultithreadedWin::RunsTasksOnCurrentThread() const {
  return thread_id_ == GetCurrentThreadId();
}

void MainMessageLoopMultithreadedWin::SetCurrentModalDialog(HWND hwnd) {
  AutoLock guard(lock_);
  dialog_hwnd_ = hwnd;
}

HWND MainMessageLoopMultithreadedWin::CreateMessageWindow(HINSTANCE hInstance) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = MessageWndProc;
  wc.hInstance = hInstance;
  wc.lpszClassName = kWndClass;
  RegisterClassExW(&wc);
  return CreateWindowW(kWndClass, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, hInstance, nullptr);
}

LRESULT CALLBACK MainMessageLoopMultithreadedWin::MessageWndProc(HWND hWnd, UINT message, WPARAM wParam,
                                                                 LPARAM lParam) {
  auto* self = GetWindowUserData<MainMessageLoopMultithreadedWin*>(hWnd);
  if (self && message == self->task_message_id_) {
    // The reference taken when the task was posted goes with it.
    CefTask* task = reinterpret_cast<CefTask*>(wParam);
    task->Execute();
    task->Release();
  } else if (message == WM_DESTROY) {
    // Clearing the user data stops later messages from reaching this object.
    SetWindowUserData(hWnd, nullptr);
  }
  return DefWindowProcW(hWnd, message, wParam, lParam);
}

void MainMessageLoopMultithreadedWin::PostTaskInternal(CefRefPtr<CefTask> task) {
  task->AddRef();
  // If posting fails, the added reference is dropped at once and the task is released unrun.
  if (!PostMessageW(message_hwnd_, task_message_id_, reinterpret_cast<WPARAM>(task.get()), 0))
    task->Release();
}

void MainMessageLoopMultithreadedWin::ReleaseUnrunTaskMessages() {
  // Task messages still queued when the loop ends would be discarded with the
  // window and their references lost; release those tasks unrun instead.
  MSG msg;
  // Only task messages for this window are removed; other messages stay queued.
  while (PeekMessageW(&msg, message_hwnd_, task_message_id_, task_message_id_, PM_REMOVE))
    reinterpret_cast<CefTask*>(msg.wParam)->Release();
}

}  // namespace client
