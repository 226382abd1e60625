/*
 * Drives TimerManager through the fake clock and wake-up source of fake_timer.h, so due times,
 * repeat counts and wake-up periods are checked without real waiting. Most tests share one
 * FakeTimerScope and one weak flag from the fixture, and compare the runs counter with the time
 * the scope has advanced. The lifetime test instead builds a manager from a shared clock value and
 * a shared waker log, so the log can still be read after the manager's destructor has run.
 */
#include "ui/utils/timer_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/callback/weak_callback.h"
#include "fake_timer.h"

namespace {

using ui::TimerManager;
using ui_test::FakeTimerScope;

class TimerManagerTest : public testing::Test {
 protected:
  // The callback captures this, so it may only run while the fixture is alive; every test here
  // ends before the fixture does.
  std::function<void()> Counter() {
    return [this] { ++runs_; };
  }

  FakeTimerScope timers_;
  velt::WeakCallbackFlag flag_;
  int runs_ = 0;
};

TEST_F(TimerManagerTest, RepeatCounts) {
  struct Case {
    int repeat;
    int runs;
  };
  // Repeat 0 is expected to act like 1, and -1 to repeat without end: a 10 ms period over 200 ms
  // gives the 20 runs. Each case has its own scope and flag so that no timer from an earlier case
  // is left behind.
  for (const Case& c : {Case{1, 1}, Case{3, 3}, Case{0, 1}, Case{-1, 20}}) {
    FakeTimerScope timers;
    velt::WeakCallbackFlag flag;
    int runs = 0;
    ASSERT_TRUE(timers.manager().AddTimer(flag.GetWeakFlag(), [&runs] { ++runs; }, 10, c.repeat));
    timers.Run(200, 10);
    EXPECT_EQ(c.runs, runs) << "repeat " << c.repeat;
  }
}

TEST_F(TimerManagerTest, FiresAfterItsInterval) {
  timers_.manager().AddTimer(flag_.GetWeakFlag(), Counter(), 300, 1);
  timers_.Advance(299);
  EXPECT_EQ(0, runs_);
  timers_.Advance(1);
  EXPECT_EQ(1, runs_);
  timers_.Advance(1000);
  EXPECT_EQ(1, runs_);
  EXPECT_EQ(0u, timers_.manager().GetTimerCount());
}

TEST_F(TimerManagerTest, RepeatsMeasuredFromThePollThatRan) {
  timers_.manager().AddTimer(flag_.GetWeakFlag(), Counter(), 100, 3);
  timers_.Advance(150);  // late poll: the next run is due 100 ms after it
  EXPECT_EQ(1, runs_);
  // The next run is due at 150 + 100 = 250, so 249 is still short and the next single millisecond
  // reaches it.
  timers_.Advance(99);
  EXPECT_EQ(1, runs_);
  timers_.Advance(1);
  EXPECT_EQ(2, runs_);
}

TEST_F(TimerManagerTest, CancelThroughTheWeakFlag) {
  timers_.manager().AddTimer(flag_.GetWeakFlag(), Counter(), 10, -1);
  timers_.Run(30, 10);
  EXPECT_EQ(3, runs_);
  // Invalidating does not remove the entry; the manager drops it, without running it, when it next
  // comes due.
  flag_.Invalidate();
  EXPECT_EQ(1u, timers_.manager().GetTimerCount());  // kept until it comes due
  timers_.Run(50, 10);
  EXPECT_EQ(3, runs_);
  EXPECT_EQ(0u, timers_.manager().GetTimerCount());
}

TEST_F(TimerManagerTest, DeadOwnerNeverRuns) {
  struct Owner : velt::SupportWeakCallback {};
  auto owner = std::make_unique<Owner>();
  timers_.manager().AddTimer(owner->GetWeakFlag(), Counter(), 20, 1);
  // The owner dies before the 20 ms are up, so its weak flag is already dead when the timer comes
  // due.
  owner.reset();
  timers_.Run(100, 10);
  EXPECT_EQ(0, runs_);
}

TEST_F(TimerManagerTest, ZeroIntervalDoesNotSpinPoll) {
  timers_.manager().AddTimer(flag_.GetWeakFlag(), Counter(), 0, -1);
  timers_.Advance(1);  // would never return if the period were 0
  EXPECT_EQ(1, runs_);
  // Five more milliseconds give one more run, not five.
  timers_.Advance(5);
  EXPECT_EQ(2, runs_);
}

TEST_F(TimerManagerTest, EmptyCallbackRefused) {
  EXPECT_FALSE(timers_.manager().AddTimer(flag_.GetWeakFlag(), nullptr, 10, 1));
  EXPECT_EQ(0u, timers_.manager().GetTimerCount());
}

TEST_F(TimerManagerTest, CallbacksMayAddTimers) {
  auto& manager = timers_.manager();
  manager.AddTimer(flag_.GetWeakFlag(), [&] {
    ++runs_;
    // Added at t = 10, this inner timer is due at 20, so it cannot run in the same advance that
    // ran its creator.
    manager.AddTimer(flag_.GetWeakFlag(), Counter(), 10, 1);
  }, 10, 1);
  timers_.Advance(10);
  EXPECT_EQ(1, runs_);  // the new timer is not due yet
  timers_.Advance(10);
  EXPECT_EQ(2, runs_);
}

TEST_F(TimerManagerTest, WakeUpPeriods) {
  auto& waker = timers_.waker();
  auto& manager = timers_.manager();
  manager.AddTimer(flag_.GetWeakFlag(), Counter(), 5000, 1);
  ASSERT_EQ(1u, waker.starts.size());
  EXPECT_EQ(TimerManager::kFastPeriodMs, waker.starts.back());
  // Far away: one slow wake-up with the remaining time plus 2 ms.
  timers_.Advance(16);
  ASSERT_EQ(2u, waker.starts.size());
  // 5000 minus the 16 ms already passed, plus 2, gives 4986.
  EXPECT_EQ(4986u, waker.starts.back());
  // A near timer brings the fast period back.
  manager.AddTimer(flag_.GetWeakFlag(), Counter(), 20, 1);
  EXPECT_EQ(TimerManager::kFastPeriodMs, waker.starts.back());
  timers_.Advance(20);
  EXPECT_EQ(1, runs_);
  // At t = 36 the far timer has 4964 ms left; adding 2 gives 4966.
  EXPECT_EQ(4966u, waker.starts.back());
  // Nothing left: the wake-up stops; a new timer starts it again.
  timers_.Advance(5000);
  EXPECT_EQ(2, runs_);
  EXPECT_FALSE(waker.running);
  manager.AddTimer(flag_.GetWeakFlag(), Counter(), 20, 1);
  EXPECT_TRUE(waker.running);
  EXPECT_EQ(TimerManager::kFastPeriodMs, waker.starts.back());
}

TEST(TimerManagerLifetimeTest, DestructionStopsTheWakeUp) {
  auto now = std::make_shared<int64_t>(0);
  auto log = std::make_shared<ui_test::WakerLog>();
  velt::WeakCallbackFlag flag;
  {
    TimerManager manager(std::make_unique<ui_test::FakeClock>(now),
                         std::make_unique<ui_test::FakeWaker>(log));
    // The shared log outlives the manager, so the stop made by its destructor can still be counted
    // after the block ends.
    manager.AddTimer(flag.GetWeakFlag(), [] {}, 50, -1);
    EXPECT_TRUE(log->running);
  }
  EXPECT_FALSE(log->running);
  EXPECT_EQ(1, log->stops);
}

}  // namespace
