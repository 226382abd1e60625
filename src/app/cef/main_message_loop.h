#pragma once

#include <windows.h>

#include "include/base/cef_macros.h"
#include "include/cef_task.h"

namespace client {

// The main thread's message loop: run it, quit it, post work to it and tell
// whether the caller is on it.
class MainMessageLoop {
 public:
  MainMessageLoop() = default;
  // Runs until quit; returns the exit code.
  virtual int Run() = 0;
  virtual void Quit() = 0;
  // Thread-safe; the task runs on the main thread.
  virtual void PostTask(CefRefPtr<CefTask> task) = 0;
  virtual bool RunsTasksOnCurrentThread() const = 0;
  // The modal dialog whose dialog messages the loop must let through (none to clear).
  virtual void SetCurrentModalDialog(HWND hwnd) = 0;
  virtual ~MainMessageLoop() {}

 private:
  DISALLOW_COPY_AND_ASSIGN(MainMessageLoop);
};

}  // namespace client
