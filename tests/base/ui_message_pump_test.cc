// The UI pump on a real message queue (needs a display).
#include "base/message_loop/win_ui_message_pump.h"

#include <windows.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "base/message_loop/message_loop.h"
#include "base/message_loop/message_loop_proxy.h"
#include "base/thread/framework_thread.h"
#include "base/time/tick_count.h"
#include "base/util/at_exit.h"
#include "gtest/gtest.h"
#include "thread_test_util.h"

velt::AtExitManager g_at_exit_manager;

namespace {

using velt::TimeDelta;
using velt::WinUIMessagePump;
using velt_test::Event;
using velt_test::RunOn;

constexpr UINT kOpenBox = WM_APP + 1;
constexpr UINT kRunNested = WM_APP + 2;
constexpr wchar_t kBoxTitle[] = L"velt pump test box";

WinUIMessagePump* PumpOf(velt::MessageLoop& loop) {
  return static_cast<WinUIMessagePump*>(loop.pump());
}

// Removes and counts the pump's wake-up messages waiting in this thread's queue.
int TakeWakeUps(WinUIMessagePump* pump) {
  int count = 0;
  MSG msg;
  while (PeekMessageW(&msg, pump->message_window(), WinUIMessagePump::kWakeUpMessage,
                      WinUIMessagePump::kWakeUpMessage, PM_REMOVE))
    ++count;
  return count;
}

// A plain window whose procedure the tests steer.
struct TestWindow {
  static std::atomic<int> box_result;
  static std::atomic<bool> nested_returned;
  static velt::MessageLoop* nested_loop;

  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == kOpenBox) {
      // Opened from a dispatched message, not from a task: the loop's tasks may run meanwhile.
      box_result = MessageBoxW(hwnd, L"waiting", kBoxTitle, MB_OK);
      return 0;
    }
    if (message == kRunNested) {
      PostQuitMessage(7);
      nested_loop->RunNested();
      nested_returned = true;
      return 0;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }

  static HWND Create() {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VeltPumpTestWindow";
    RegisterClassExW(&wc);
    return CreateWindowExW(0, wc.lpszClassName, L"pump test", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                           100, nullptr, nullptr, wc.hInstance, nullptr);
  }
};
std::atomic<int> TestWindow::box_result{0};
std::atomic<bool> TestWindow::nested_returned{false};
velt::MessageLoop* TestWindow::nested_loop = nullptr;

TEST(UIMessagePumpTest, TwoPostsQueueOneWakeUp) {
  velt::UIMessageLoop loop;
  WinUIMessagePump* pump = PumpOf(loop);
  ASSERT_NE(pump->message_window(), nullptr);
  auto proxy = loop.proxy();
  std::atomic<int> ready{0};
  auto post = [&] {
    ++ready;
    while (ready.load() < 2) {
    }
    proxy->PostTask([] {});
  };
  std::thread a(post);
  std::thread b(post);
  a.join();
  b.join();
  EXPECT_EQ(TakeWakeUps(pump), 1);

  // The have-work flag alone keeps concurrent wake-ups to one message.
  ready = 0;
  auto wake = [&] {
    ++ready;
    while (ready.load() < 3) {
    }
    pump->WakeUp();
  };
  // The flag is still set from the message just taken (nothing ran the pump): clear it the
  // way the window procedure does when the pump is not running.
  SendMessageW(pump->message_window(), WinUIMessagePump::kWakeUpMessage,
               reinterpret_cast<WPARAM>(pump), 0);
  EXPECT_FALSE(pump->has_pending_wake_up());
  std::thread c(wake);
  std::thread d(wake);
  std::thread e(wake);
  c.join();
  d.join();
  e.join();
  EXPECT_EQ(TakeWakeUps(pump), 1);
}

TEST(UIMessagePumpTest, TimersAreNeverShorterThanTheMinimum) {
  EXPECT_EQ(WinUIMessagePump::ToTimerDelay(0), 10u);
  EXPECT_EQ(WinUIMessagePump::ToTimerDelay(3), 10u);
  EXPECT_EQ(WinUIMessagePump::ToTimerDelay(10), 10u);
  EXPECT_EQ(WinUIMessagePump::ToTimerDelay(11), 11u);
  EXPECT_EQ(WinUIMessagePump::ToTimerDelay(int64_t{1} << 40), 0xFFFFFFFEu);
  EXPECT_EQ(velt::WinMessagePump::ToWaitTimeout(-1), INFINITE);
  EXPECT_EQ(velt::WinMessagePump::ToWaitTimeout(3), 3u);
  EXPECT_EQ(velt::WinMessagePump::ToWaitTimeout(0xFFFFFFFF), 0xFFFFFFFEu);
  EXPECT_EQ(velt::WinMessagePump::ToWaitTimeout(int64_t{1} << 40), 0xFFFFFFFEu);
}

uint32_t g_fake_ms = 0;
uint32_t FakeClock() { return g_fake_ms; }

TEST(UIMessagePumpTest, ShortDelayWaitsItsOwnTimeButTheTimerIsTenMilliseconds) {
  g_fake_ms = 5000;
  velt::TickCount::SetMillisecondClockForTesting(&FakeClock);
  {
    velt::UIMessageLoop loop;
    WinUIMessagePump* pump = PumpOf(loop);
    loop.PostDelayedTask([] {}, TimeDelta::FromMilliseconds(3));
    TakeWakeUps(pump);
    loop.RunImmediateTasks();  // moves it to the heap and asks the pump for a wake-up
    EXPECT_EQ(pump->GetCurrentDelay(), 3);  // the cycle's wait
    // The timer the pump set fires, but not before the 10 ms minimum.
    const DWORD start = GetTickCount();
    MSG msg;
    bool got_timer = false;
    while (!got_timer && GetTickCount() - start < 2000) {
      MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_TIMER, 0);
      got_timer = PeekMessageW(&msg, pump->message_window(), WM_TIMER, WM_TIMER, PM_REMOVE) &&
                  msg.wParam == reinterpret_cast<WPARAM>(pump);
    }
    EXPECT_TRUE(got_timer);
    EXPECT_GE(GetTickCount() - start, 8u);  // tick granularity
    g_fake_ms += 2;
    EXPECT_EQ(pump->GetCurrentDelay(), 1);
    g_fake_ms += 5;
    EXPECT_EQ(pump->GetCurrentDelay(), 0);
  }
  velt::TickCount::SetMillisecondClockForTesting(nullptr);
}

TEST(UIMessagePumpTest, WindowProcedureIgnoresMessagesNotCarryingItsPump) {
  velt::UIMessageLoop loop;
  WinUIMessagePump* pump = PumpOf(loop);
  pump->WakeUp();
  TakeWakeUps(pump);
  ASSERT_TRUE(pump->has_pending_wake_up());
  // Another value in wParam must not be called through, nor change the pump's state.
  SendMessageW(pump->message_window(), WinUIMessagePump::kWakeUpMessage, 0xDEAD0000, 0);
  SendMessageW(pump->message_window(), WM_TIMER, 0xDEAD0000, 0);
  SendMessageW(pump->message_window(), WinUIMessagePump::kWakeUpMessage, 0, 0);
  EXPECT_TRUE(pump->has_pending_wake_up());
  // Its own value is acted on (not running: the flag is cleared).
  SendMessageW(pump->message_window(), WinUIMessagePump::kWakeUpMessage,
               reinterpret_cast<WPARAM>(pump), 0);
  EXPECT_FALSE(pump->has_pending_wake_up());
}

TEST(UIMessagePumpTest, FailedWakeUpClearsTheHaveWorkFlag) {
  velt::UIMessageLoop loop;
  WinUIMessagePump* pump = PumpOf(loop);
  ASSERT_TRUE(DestroyWindow(pump->message_window()));  // every post to it now fails
  pump->WakeUp();
  EXPECT_FALSE(pump->has_pending_wake_up());  // a later wake-up may try again
  pump->WakeUp();
  EXPECT_FALSE(pump->has_pending_wake_up());
}

class UIThread : public velt::FrameworkThread {
 public:
  UIThread() : FrameworkThread("ui thread") {}
  ~UIThread() override { Stop(); }
};

struct BoxSearch {
  HWND found = nullptr;
};

BOOL CALLBACK MatchBox(HWND hwnd, LPARAM param) {
  wchar_t title[64] = {};
  GetWindowTextW(hwnd, title, 64);
  if (lstrcmpW(title, kBoxTitle) == 0 && IsWindowVisible(hwnd)) {
    reinterpret_cast<BoxSearch*>(param)->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

HWND FindBoxOf(DWORD thread_id) {
  BoxSearch search;
  EnumThreadWindows(thread_id, &MatchBox, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitForBox(DWORD thread_id) {
  for (int i = 0; i < 400; ++i) {
    if (HWND box = FindBoxOf(thread_id))
      return box;
    Sleep(25);
  }
  return nullptr;
}

TEST(UIMessagePumpTest, TasksRunWhileAMessageBoxIsOpen) {
  UIThread ui;
  ASSERT_TRUE(ui.Start(velt::kUILoop));
  auto proxy = ui.message_loop_proxy();
  const HWND window = RunOn(ui, [] { return TestWindow::Create(); });
  ASSERT_NE(window, nullptr);
  TestWindow::box_result = 0;
  PostMessageW(window, kOpenBox, 0, 0);
  const HWND box = WaitForBox(ui.thread_id());
  ASSERT_NE(box, nullptr);

  // The box's own modal loop dispatches the pump's messages: tasks keep running.
  Event immediate_ran;
  Event delayed_ran;
  std::atomic<bool> immediate_saw_box{false};
  std::atomic<bool> delayed_saw_box{false};
  std::atomic<DWORD> ran_on{0};
  EXPECT_TRUE(proxy->PostTask([&] {
    immediate_saw_box = IsWindow(box) && IsWindowVisible(box);
    ran_on = GetCurrentThreadId();
    immediate_ran.Set();
  }));
  EXPECT_TRUE(proxy->PostDelayedTask([&] {
    delayed_saw_box = IsWindow(box) && IsWindowVisible(box);
    delayed_ran.Set();
  }, TimeDelta::FromMilliseconds(40)));
  EXPECT_TRUE(immediate_ran.Wait(5000));
  EXPECT_TRUE(delayed_ran.Wait(5000));
  EXPECT_TRUE(immediate_saw_box.load());
  EXPECT_TRUE(delayed_saw_box.load());
  EXPECT_EQ(ran_on.load(), ui.thread_id());

  // The watcher closes the box; the loop then goes on as before.
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  for (int i = 0; i < 400 && TestWindow::box_result.load() == 0; ++i)
    Sleep(10);
  EXPECT_EQ(TestWindow::box_result.load(), IDOK);
  EXPECT_TRUE(RunOn(ui, [window] { return DestroyWindow(window) != FALSE; }));
}

TEST(UIMessagePumpTest, NoTaskRunsWhileATaskHoldsAMessageBox) {
  UIThread ui;
  ASSERT_TRUE(ui.Start(velt::kUILoop));
  auto proxy = ui.message_loop_proxy();
  std::atomic<bool> box_closed{false};
  std::atomic<bool> ran_while_open{false};
  Event later_ran;
  proxy->PostTask([] { MessageBoxW(nullptr, L"held", kBoxTitle, MB_OK); });
  const HWND box = WaitForBox(ui.thread_id());
  ASSERT_NE(box, nullptr);
  proxy->PostTask([&] {
    ran_while_open = !box_closed.load();
    later_ran.Set();
  });
  EXPECT_FALSE(later_ran.Wait(300));  // a task is running: the loop hands out nothing
  box_closed = true;
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(later_ran.Wait(5000));
  EXPECT_FALSE(ran_while_open.load());
}

TEST(UIMessagePumpTest, QuitInANestedRunEndsTheOuterRunToo) {
  velt::UIMessageLoop loop;
  TestWindow::nested_loop = &loop;
  TestWindow::nested_returned = false;
  const HWND window = TestWindow::Create();
  ASSERT_NE(window, nullptr);
  std::vector<int> ran;
  loop.PostTask([&ran] { ran.push_back(1); });
  PostMessageW(window, kRunNested, 0, 0);
  loop.RunNested();  // depth 1; the window's handler runs depth 2 and posts WM_QUIT
  EXPECT_TRUE(TestWindow::nested_returned.load());
  EXPECT_EQ(ran, (std::vector<int>{1}));
  // The outer run passed the quit on as well, with its exit code.
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
  DestroyWindow(window);
}

// Takes over dispatching; ends its run at the message it waits for.
class StopAtMessage : public velt::MessageDispatcher {
 public:
  explicit StopAtMessage(UINT stop) : stop_(stop) {}
  bool Dispatch(const MSG& message) override {
    ++seen;
    return message.message != stop_;
  }
  int seen = 0;

 private:
  UINT stop_;
};

TEST(UIMessagePumpTest, DispatcherTakesTheMessagesAndCanEndTheRun) {
  velt::UIMessageLoop loop;
  const HWND window = TestWindow::Create();
  ASSERT_NE(window, nullptr);
  constexpr UINT kFirst = WM_APP + 10;
  constexpr UINT kStop = WM_APP + 11;
  StopAtMessage dispatcher(kStop);
  bool task_ran = false;
  loop.PostTask([&task_ran] { task_ran = true; });
  PostMessageW(window, kFirst, 0, 0);
  PostMessageW(window, kStop, 0, 0);
  loop.RunNested(&dispatcher);
  EXPECT_EQ(dispatcher.seen, 2);
  EXPECT_TRUE(task_ran);
  DestroyWindow(window);
}

TEST(UIMessagePumpTest, UILoopThreadRunsDelayedTasksAndStops) {
  UIThread ui;
  ASSERT_TRUE(ui.Start(velt::kUILoop));
  auto proxy = ui.message_loop_proxy();
  Event done;
  std::vector<int> order;
  proxy->PostDelayedTask([&] { order.push_back(3); done.Set(); },
                         TimeDelta::FromMilliseconds(50));
  proxy->PostDelayedTask([&] { order.push_back(2); }, TimeDelta::FromMilliseconds(3));
  proxy->PostTask([&] { order.push_back(1); });
  ASSERT_TRUE(done.Wait());
  ui.Stop();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
