// The process-wide timer manager with its multimedia timer and hidden window.
#include "ui/utils/timer_manager.h"

#include <gtest/gtest.h>

#include "base/callback/weak_callback.h"

namespace {

using ui::TimerManager;

// Pumps the thread's messages until |done| or |timeout_ms| passes.
template <typename Done>
void PumpUntil(Done done, DWORD timeout_ms) {
  const DWORD start = ::GetTickCount();
  while (!done() && ::GetTickCount() - start < timeout_ms) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}

TEST(TimerManagerGuiTest, RealTimersRunOnThisThread) {
  TimerManager* manager = TimerManager::GetInstance();
  ASSERT_EQ(manager, TimerManager::GetInstance());
  EXPECT_NE(nullptr, ::FindWindowExW(HWND_MESSAGE, nullptr, L"UI_ANIMATION_TIMERMANAGER_H_",
                                     nullptr));
  velt::WeakCallbackFlag flag;
  const DWORD thread = ::GetCurrentThreadId();
  int runs = 0;
  bool right_thread = true;
  const DWORD start = ::GetTickCount();
  manager->AddTimer(flag.GetWeakFlag(), [&] {
    ++runs;
    right_thread = right_thread && ::GetCurrentThreadId() == thread;
  }, 30, 3);
  PumpUntil([&] { return runs >= 3; }, 5000);
  EXPECT_EQ(3, runs);
  EXPECT_TRUE(right_thread);
  EXPECT_GE(::GetTickCount() - start, 85u);
  EXPECT_EQ(0u, manager->GetTimerCount());
  EXPECT_FALSE(manager->waker()->IsRunning());
}

TEST(TimerManagerGuiTest, ZeroDelayFrameTimerKeepsTheLoopResponsive) {
  TimerManager* manager = TimerManager::GetInstance();
  velt::WeakCallbackFlag flag;
  int runs = 0;
  manager->AddTimer(flag.GetWeakFlag(), [&] { ++runs; }, 0, -1);
  PumpUntil([&] { return runs >= 5; }, 5000);
  EXPECT_GE(runs, 5);
  flag.Invalidate();
  PumpUntil([&] { return manager->GetTimerCount() == 0; }, 2000);
  EXPECT_EQ(0u, manager->GetTimerCount());
}

TEST(TimerManagerGuiTest, FarTimerKeepsAWakeUpRunning) {
  // 100 s away: the slow wake-up period is longer than the multimedia timer accepts, so it is
  // cut to the device's maximum instead of failing and leaving nothing to wake the thread.
  TimerManager* manager = TimerManager::GetInstance();
  velt::WeakCallbackFlag flag;
  manager->AddTimer(flag.GetWeakFlag(), [] {}, 100000, 1);
  manager->Poll();
  EXPECT_TRUE(manager->waker()->IsRunning());
  flag.Invalidate();
}

}  // namespace
