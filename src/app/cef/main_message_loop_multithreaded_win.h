#pragma once

#include <windows.h>

#include <queue>

#include "app/cef/main_message_loop.h"

namespace client {

// A plain Win32 loop on the main thread for an engine that runs its UI thread
// elsewhere: posted tasks travel through a hidden message window. Tasks
// posted before Run wait in a queue and go to the window, in order, when the
// loop starts.
class MainMessageLoopMultithreadedWin : public MainMessageLoop {
 public:
  MainMessageLoopMultithreadedWin();
  ~MainMessageLoopMultithreadedWin() override;

  int Run() override;
  void Quit() override;
  void PostTask(CefRefPtr<CefTask> task) override;
  bool RunsTasksOnCurrentThread() const override;
  void SetCurrentModalDialog(HWND hwnd) override;

 private:
  class Lock {
   public:
    Lock() { InitializeCriticalSection(&cs_); }
    ~Lock() { DeleteCriticalSection(&cs_); }
    void Acquire() { EnterCriticalSection(&cs_); }
    void Release() { LeaveCriticalSection(&cs_); }

   private:
    CRITICAL_SECTION cs_;
  };
  class AutoLock {
   public:
    explicit AutoLock(Lock& lock) : lock_(lock) { lock_.Acquire(); }
    ~AutoLock() { lock_.Release(); }

   private:
    Lock& lock_;
  };

  static HWND CreateMessageWindow(HINSTANCE hInstance);
  static LRESULT CALLBACK MessageWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  // Under the lock, with the window present.
  void PostTaskInternal(CefRefPtr<CefTask> task);
  void ReleaseUnrunTaskMessages();

  DWORD thread_id_;
  UINT task_message_id_;
  HWND dialog_hwnd_;
  Lock lock_;
  HWND message_hwnd_;
  std::queue<CefRefPtr<CefTask>> queued_tasks_;

  DISALLOW_COPY_AND_ASSIGN(MainMessageLoopMultithreadedWin);
};

}  // namespace client
