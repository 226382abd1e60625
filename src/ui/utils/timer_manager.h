#ifndef UI_UTILS_TIMER_MANAGER_H_
#define UI_UTILS_TIMER_MANAGER_H_

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/callback/weak_callback.h"

namespace ui {

// Where the timer manager takes its time from: the performance counter in the program, a
// hand-driven clock in tests.
class TimerClock {
 public:
  virtual ~TimerClock() = default;
  virtual int64_t Now() = 0;        // counter ticks
  virtual int64_t Frequency() = 0;  // ticks per second
};

// What wakes the UI thread up to poll: a periodic multimedia timer posting to a hidden window
// in the program, a recorder in tests.
class TimerWaker {
 public:
  virtual ~TimerWaker() = default;
  // Replaces any running wake-up with a periodic one of |period_ms|.
  virtual void Start(UINT period_ms) = 0;
  virtual void Stop() = 0;
  virtual bool IsRunning() const = 0;
};

// The framework's one timer service. Callbacks run on the UI thread from Poll; each timer is
// bound to a weak flag and is dropped, without running, once the flag has expired (the owner is
// gone or cancelled it with velt::WeakCallbackFlag::Invalidate).
class TimerManager {
 public:
  // Wake-up message posted to the hidden window.
  static constexpr UINT kWakeMessage = 11023;
  // Period of the wake-up while a timer is due within a second.
  static constexpr UINT kFastPeriodMs = 16;
  static constexpr int kRepeatForever = -1;

  // The process-wide manager (performance counter and multimedia timer), made on first use by
  // the UI thread.
  static TimerManager* GetInstance();
  // Makes GetInstance return |manager| (null restores the process-wide one). Tests only.
  static void SetInstanceForTesting(TimerManager* manager);

  TimerManager(std::unique_ptr<TimerClock> clock, std::unique_ptr<TimerWaker> waker);
  TimerManager(const TimerManager&) = delete;
  TimerManager& operator=(const TimerManager&) = delete;
  ~TimerManager();

  // Runs |callback| after |interval_ms| (at least 1 ms), then again every interval while
  // repetitions remain: |repeat_count| 1 = once, n = n runs, -1 = until the flag expires.
  // False only for an empty callback.
  bool AddTimer(const std::weak_ptr<velt::WeakFlag>& flag, const std::function<void()>& callback,
                UINT interval_ms, int repeat_count);
  // Runs every due timer.
  void Poll();

  int64_t Now() { return clock_->Now(); }
  int64_t Frequency() const { return frequency_; }
  size_t GetTimerCount() const { return timers_.size(); }
  TimerWaker* waker() { return waker_.get(); }

 private:
  struct Timer {
    std::function<void()> callback;
    int64_t period = 0;
    int64_t due = 0;
    std::weak_ptr<velt::WeakFlag> flag;
    int repeat_count = 0;
  };
  struct LaterDue {
    bool operator()(const Timer& a, const Timer& b) const { return a.due > b.due; }
  };

  void Push(Timer timer);
  void StartFastPeriod();

  std::unique_ptr<TimerClock> clock_;
  std::unique_ptr<TimerWaker> waker_;
  int64_t frequency_ = 1;
  bool fast_period_ = true;
  std::vector<Timer> timers_;  // min-heap by due time
};

}  // namespace ui

#endif  // UI_UTILS_TIMER_MANAGER_H_
