#pragma once

#include "app/cef/main_message_loop.h"

namespace client {

// The engine's own loop on the main thread (the engine's UI thread).
class MainMessageLoopStd : public MainMessageLoop {
 public:
  MainMessageLoopStd() = default;
  int Run() override;
  void Quit() override;
  void PostTask(CefRefPtr<CefTask> task) override;
  bool RunsTasksOnCurrentThread() const override;
  void SetCurrentModalDialog(HWND hwnd) override {}

 private:
  DISALLOW_COPY_AND_ASSIGN(MainMessageLoopStd);
};

}  // namespace client
