#ifndef TESTS_APP_ENGINE_TEST_UTIL_H_
#define TESTS_APP_ENGINE_TEST_UTIL_H_

#include <gtest/gtest.h>
#include <windows.h>

#include "include/base/cef_bind.h"
#include "include/cef_app.h"
#include "include/wrapper/cef_closure_task.h"

namespace app_test {

// Runs the engine (its UI thread is the test's thread, plus its file thread) for one test.
class EngineTest : public ::testing::Test {
 public:
  // Ends RunLoop from any thread.
  static void QuitLoop() {
    CefPostTask(TID_UI, base::Bind([] { CefQuitMessageLoop(); }));
  }

 protected:
  void SetUp() override {
    CefSettings settings;
    settings.no_sandbox = 1;
    ASSERT_TRUE(CefInitialize(CefMainArgs(::GetModuleHandleW(nullptr)), settings, nullptr, nullptr));
  }
  void TearDown() override { CefShutdown(); }

  // Runs the UI loop until QuitLoop is called from any thread, or |limit_ms| passed. True when
  // QuitLoop ended it.
  bool RunLoop(int limit_ms) {
    timed_out_ = false;
    CefPostDelayedTask(TID_UI, base::Bind([](bool* timed_out) {
                         *timed_out = true;
                         CefQuitMessageLoop();
                       }, &timed_out_), limit_ms);
    CefRunMessageLoop();
    return !timed_out_;
  }

 private:
  bool timed_out_ = false;
};

}  // namespace app_test

#endif  // TESTS_APP_ENGINE_TEST_UTIL_H_
