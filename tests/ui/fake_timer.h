// A hand-driven clock and a recording waker for the timer manager, and a scope that installs a
// manager built on them as the process-wide one.
#ifndef TESTS_UI_FAKE_TIMER_H_
#define TESTS_UI_FAKE_TIMER_H_

#include <memory>
#include <vector>

#include "ui/utils/timer_manager.h"

namespace ui_test {

// One tick per microsecond, so milliseconds are exact.
class FakeClock : public ui::TimerClock {
 public:
  static constexpr int64_t kFrequency = 1000000;
  int64_t Now() override { return *now_; }
  int64_t Frequency() override { return kFrequency; }
  explicit FakeClock(std::shared_ptr<int64_t> now) : now_(std::move(now)) {}

 private:
  std::shared_ptr<int64_t> now_;
};

struct WakerLog {
  std::vector<UINT> starts;  // periods, in order
  int stops = 0;
  bool running = false;
};

class FakeWaker : public ui::TimerWaker {
 public:
  explicit FakeWaker(std::shared_ptr<WakerLog> log) : log_(std::move(log)) {}
  void Start(UINT period_ms) override {
    log_->starts.push_back(period_ms);
    log_->running = true;
  }
  void Stop() override {
    if (log_->running)
      ++log_->stops;
    log_->running = false;
  }
  bool IsRunning() const override { return log_->running; }

 private:
  std::shared_ptr<WakerLog> log_;
};

class FakeTimerScope {
 public:
  FakeTimerScope()
      : now_(std::make_shared<int64_t>(1000000)),
        log_(std::make_shared<WakerLog>()),
        manager_(std::make_unique<FakeClock>(now_), std::make_unique<FakeWaker>(log_)) {
    ui::TimerManager::SetInstanceForTesting(&manager_);
  }
  ~FakeTimerScope() { ui::TimerManager::SetInstanceForTesting(nullptr); }
  FakeTimerScope(const FakeTimerScope&) = delete;
  FakeTimerScope& operator=(const FakeTimerScope&) = delete;

  ui::TimerManager& manager() { return manager_; }
  WakerLog& waker() { return *log_; }
  // Moves the clock on by |ms| and polls.
  void Advance(double ms) {
    *now_ += static_cast<int64_t>(ms * FakeClock::kFrequency / 1000);
    manager_.Poll();
  }
  // Moves the clock on in steps of |step_ms| (polling after each) for |total_ms|.
  void Run(double total_ms, double step_ms = 1) {
    for (double t = 0; t < total_ms; t += step_ms)
      Advance(step_ms);
  }

 private:
  std::shared_ptr<int64_t> now_;
  std::shared_ptr<WakerLog> log_;
  ui::TimerManager manager_;
};

}  // namespace ui_test

#endif  // TESTS_UI_FAKE_TIMER_H_
