// Tasks on the engine's UI and file threads: order, modal loops, thread
// safety and shut-down.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "include/base/cef_bind.h"
#include "include/cef_app.h"
#include "include/wrapper/cef_closure_task.h"
#include "tracked_task.h"

namespace {

class EngineFixture : public ::testing::Test {
 protected:
  // Each test starts the engine with the sandbox off and shuts it down afterwards, so no posted
  // task survives into the next test.
  void SetUp() override {
    CefSettings settings;
    settings.no_sandbox = 1;
    ASSERT_TRUE(CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings, nullptr, nullptr));
  }
  void TearDown() override { CefShutdown(); }

  // Runs the loop with a safety stop.
  void RunLoop(int limit_ms = 5000) {
    // A quit posted ahead of time, so a test whose own quit never runs still ends after limit_ms.
    CefPostDelayedTask(TID_UI, base::Bind([] { CefQuitMessageLoop(); }), limit_ms);
    CefRunMessageLoop();
  }
};

// The item is taken by value, so a string literal bound in base::Bind is held as a std::string
// until the task runs.
void Append(std::string* out, std::string item) { *out += item; }

TEST_F(EngineFixture, DelayedTasksRunByDueTimeAndTiesInPostingOrder) {
  std::string order;
  CefPostDelayedTask(TID_UI, base::Bind(&Append, &order, "A"), 60);
  CefPostDelayedTask(TID_UI, base::Bind(&Append, &order, "B"), 20);
  CefPostTask(TID_UI, base::Bind(&Append, &order, "C"));
  CefPostTask(TID_UI, base::Bind(&Append, &order, "D"));
  // The quit is due at 120 ms, after A at 60 ms, so every task has run before the loop ends.
  CefPostDelayedTask(TID_UI, base::Bind([] { CefQuitMessageLoop(); }), 120);
  CefRunMessageLoop();
  // Undelayed tasks come first in posting order (C, D), then delayed ones by due time: B at 20 ms
  // before A at 60 ms.
  EXPECT_EQ("CDBA", order);
}

TEST_F(EngineFixture, TasksRunOnTheThreadThatInitialised) {
  bool on_ui = false;
  DWORD thread = 0;
  CefPostTask(TID_UI, base::Bind(
                          [](bool* on, DWORD* t) {
                            *on = CefCurrentlyOn(TID_UI);
                            *t = GetCurrentThreadId();
                            CefQuitMessageLoop();
                          },
                          &on_ui, &thread));
  RunLoop();
  EXPECT_TRUE(on_ui);
  // The loop runs on the test thread, which called CefInitialize, so the UI task must report that
  // same thread id.
  EXPECT_EQ(GetCurrentThreadId(), thread);
}

// EnumWindows callback: posts IDOK to each top-level window of this process whose title equals the
// wide string passed in title, and returns TRUE so the enumeration goes on.
BOOL CALLBACK CloseBoxesOfThisProcess(HWND hwnd, LPARAM title) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  wchar_t text[128] = {};
  GetWindowTextW(hwnd, text, 128);
  if (pid == GetCurrentProcessId() && std::wstring(text) == reinterpret_cast<const wchar_t*>(title))
    PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
  return TRUE;
}

TEST_F(EngineFixture, TasksRunInsideAModalMessageBox) {
  // Static, so the capture-less lambdas can use it and EnumWindows gets an address that stays
  // valid.
  static const wchar_t kTitle[] = L"cef standin modal test";
  std::string order;
  // The first task opens a message box; the later tasks run while it is open
  // and the last one closes it.
  CefPostTask(TID_UI, base::Bind(
                          [](std::string* o) {
                            *o += "open,";
                            // Blocks in the message box's own modal loop; the delayed tasks below
                            // run only if that loop also runs engine tasks.
                            MessageBoxW(nullptr, L"modal", kTitle, MB_OK);
                            *o += "closed,";
                            CefQuitMessageLoop();
                          },
                          &order));
  // Due at 50 ms, while the box is open; the closing task follows at 300 ms.
  CefPostDelayedTask(TID_UI, base::Bind(&Append, &order, "inside,"), 50);
  CefPostDelayedTask(TID_UI, base::Bind([] {
                       EnumWindows(&CloseBoxesOfThisProcess, reinterpret_cast<LPARAM>(kTitle));
                     }),
                     300);
  RunLoop(10000);
  EXPECT_EQ("open,inside,closed,", order);
}

TEST_F(EngineFixture, FileThreadIsARealWorkerThread) {
  // Atomics, because the file thread writes these while the test thread reads them.
  std::atomic<DWORD> file_thread{0};
  // on_ui starts true, so a false result shows the task ran and found itself off the UI thread.
  std::atomic<bool> on_file{false}, on_ui{true};
  CefPostTask(TID_FILE_BACKGROUND, base::Bind(
                                       [](std::atomic<DWORD>* t, std::atomic<bool>* f, std::atomic<bool>* u) {
                                         *t = GetCurrentThreadId();
                                         *f = CefCurrentlyOn(TID_FILE_BACKGROUND);
                                         *u = CefCurrentlyOn(TID_UI);
                                         // The quit is posted to the UI thread only after the
                                         // values are written, so the checks below see them.
                                         CefPostTask(TID_UI, base::Bind([] { CefQuitMessageLoop(); }));
                                       },
                                       &file_thread, &on_file, &on_ui));
  RunLoop();
  EXPECT_NE(0u, file_thread.load());
  EXPECT_NE(GetCurrentThreadId(), file_thread.load());
  EXPECT_TRUE(on_file);
  EXPECT_FALSE(on_ui);
}

TEST_F(EngineFixture, PostingFromManyThreadsRunsEveryTaskOnce) {
  const int kThreads = 4, kPerThread = 250;
  int count = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&count] {
      // count is a plain int because every increment runs as a task on the UI thread, not on the
      // posting threads.
      for (int i = 0; i < kPerThread; ++i) CefPostTask(TID_UI, base::Bind([](int* c) { ++*c; }, &count));
    });
  for (auto& t : threads) t.join();
  // Posted after all the threads have joined, so the quit is queued behind the 4 × 250 = 1000
  // increments.
  CefPostTask(TID_UI, base::Bind([] { CefQuitMessageLoop(); }));
  RunLoop();
  EXPECT_EQ(kThreads * kPerThread, count);
}

// Not the fixture, because it shuts the engine down in the middle of the test.
TEST(EngineShutdownTest, PendingTasksAreReleasedUnrunAndLaterPostsFail) {
  CefSettings settings;
  ASSERT_TRUE(CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings, nullptr, nullptr));
  bool ran_ui = false, deleted_ui = false, ran_file = false, deleted_file = false;
  {
    CefRefPtr<Tracked> ui = new Tracked(&ran_ui, &deleted_ui);
    CefRefPtr<Tracked> file = new Tracked(&ran_file, &deleted_file);
    // Due in 60 s, so neither task can run before the shutdown below.
    EXPECT_TRUE(CefPostDelayedTask(TID_UI, base::Bind(&Tracked::Run, ui.get()), 60000));
    EXPECT_TRUE(CefPostDelayedTask(TID_FILE_BACKGROUND, base::Bind(&Tracked::Run, file.get()), 60000));
  }
  // The pending UI task still holds its object.
  EXPECT_FALSE(deleted_ui);
  CefShutdown();
  EXPECT_TRUE(deleted_ui);
  EXPECT_TRUE(deleted_file);
  EXPECT_FALSE(ran_ui);
  EXPECT_FALSE(ran_file);
  bool ran_late = false, deleted_late = false;
  // After shutdown, posting fails and the bound task is released at once, so its object is deleted
  // without running.
  EXPECT_FALSE(CefPostTask(TID_UI, base::Bind(&Tracked::Run, new Tracked(&ran_late, &deleted_late))));
  EXPECT_TRUE(deleted_late);
  EXPECT_FALSE(ran_late);
}

}  // namespace
