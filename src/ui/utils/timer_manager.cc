/*
 * Runs timed callbacks on the UI thread. TimerManager keeps its timers in a heap ordered by due
 * time, counted in ticks of a TimerClock, and Poll runs every timer that is due. A TimerWaker
 * decides when Poll is called: the production waker sets a multimedia timer whose callback posts
 * kWakeMessage to a hidden message-only window, and that window's procedure calls Poll on the
 * thread that owns the window. After each poll the waker runs on the fast period when the next
 * timer is under a second away, is set to fire just after it when it is further off, and stops
 * when no timers remain.
 */
#include "ui/utils/timer_manager.h"

#include <mmsystem.h>

#include <algorithm>

#include "base/log/log.h"
#include "base/win/scoped_window.h"

namespace ui {

namespace {

constexpr wchar_t kWindowClassName[] = L"UI_ANIMATION_TIMERMANAGER_H_";

// Set by SetInstanceForTesting; GetInstance returns it in place of the process-wide manager.
TimerManager* g_instance_for_testing = nullptr;

class PerformanceCounterClock : public TimerClock {
 public:
  int64_t Now() override {
    LARGE_INTEGER counter = {};
    ::QueryPerformanceCounter(&counter);
    return counter.QuadPart;
  }
  int64_t Frequency() override {
    LARGE_INTEGER frequency = {};
    ::QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
  }
};

// A periodic multimedia timer whose only work, on the system's timer thread, is to post the
// wake-up message to a hidden message-only window of the UI thread.
class MultimediaTimerWaker : public TimerWaker {
 public:
  explicit MultimediaTimerWaker(TimerManager* manager) {
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = &MultimediaTimerWaker::WindowProc;
    window_class.hInstance = instance;
    window_class.lpszClassName = kWindowClassName;
    ::RegisterClassExW(&window_class);
    window_.Reset(::CreateWindowExW(0, kWindowClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                    nullptr, instance, nullptr));
    // The window carries the manager's address for WindowProc; while that value is null, wake
    // messages do nothing.
    if (window_.IsValid())
      ::SetWindowLongPtrW(window_.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(manager));
    else
      VLOG(LV_ERR, "[ui]timer window not created, error:%lu", ::GetLastError());
    TIMECAPS caps = {};
    // max_period_ keeps its default when the device capabilities cannot be read.
    if (::timeGetDevCaps(&caps, sizeof(caps)) == MMSYSERR_NOERROR && caps.wPeriodMax > 0)
      max_period_ = caps.wPeriodMax;
  }

  // The timer thread must never post for a manager that is gone.
  ~MultimediaTimerWaker() override {
    // Stopping first ends new posts, and clearing the window data makes any wake message already
    // queued find no manager.
    Stop();
    if (window_.IsValid())
      ::SetWindowLongPtrW(window_.Get(), GWLP_USERDATA, 0);
    window_.Reset();
  }

  void Start(UINT period_ms) override {
    Stop();
    // The period is held between 1 ms and the device maximum, and the timer asks for a resolution
    // of 1 ms.
    if (period_ms < 1)
      period_ms = 1;
    if (period_ms > max_period_)
      period_ms = max_period_;
    timer_id_ = ::timeSetEvent(period_ms, 1, &MultimediaTimerWaker::OnTimer,
                               reinterpret_cast<DWORD_PTR>(window_.Get()), TIME_PERIODIC);
  }

  void Stop() override {
    if (timer_id_ != 0) {
      ::timeKillEvent(timer_id_);
      timer_id_ = 0;
    }
  }

  bool IsRunning() const override { return timer_id_ != 0; }

 private:
  static void CALLBACK OnTimer(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    ::PostMessageW(reinterpret_cast<HWND>(user), TimerManager::kWakeMessage, 0, 0);
  }

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == TimerManager::kWakeMessage) {
      auto* manager = reinterpret_cast<TimerManager*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
      if (manager)
        manager->Poll();
      return 1;
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
  }

  velt::ScopedWindow window_;
  UINT timer_id_ = 0;
  UINT max_period_ = 1000000;
};

}  // namespace

TimerManager* TimerManager::GetInstance() {
  if (g_instance_for_testing)
    return g_instance_for_testing;
  // The waker needs the manager's address, so it is attached once the manager exists.
  static TimerManager instance(std::make_unique<PerformanceCounterClock>(), nullptr);
  // The lambda runs only once, on the first call that gets this far, so the waker is created a
  // single time after the manager exists.
  static const bool waker_attached = [] {
    instance.waker_ = std::make_unique<MultimediaTimerWaker>(&instance);
    return true;
  }();
  (void)waker_attached;
  return &instance;
}

void TimerManager::SetInstanceForTesting(TimerManager* manager) {
  g_instance_for_testing = manager;
}

TimerManager::TimerManager(std::unique_ptr<TimerClock> clock, std::unique_ptr<TimerWaker> waker)
    : clock_(std::move(clock)), waker_(std::move(waker)) {
  frequency_ = clock_->Frequency();
  // A clock that reports no frequency is treated as 1 tick per second, so the divisions by
  // frequency_ never divide by zero.
  if (frequency_ <= 0)
    frequency_ = 1;
}

TimerManager::~TimerManager() {
  if (waker_)
    waker_->Stop();
}

bool TimerManager::AddTimer(const std::weak_ptr<velt::WeakFlag>& flag,
                            const std::function<void()>& callback, UINT interval_ms,
                            int repeat_count) {
  if (!callback)
    return false;
  // A zero interval (a GIF frame delay of 0, say) would keep Poll running it forever.
  if (interval_ms < 1)
    interval_ms = 1;
  Timer timer;
  timer.callback = callback;
  // Example: a clock at 10,000,000 ticks per second and a 16 ms interval give a period of 160,000
  // ticks; a very coarse clock still gets at least one tick.
  timer.period = std::max<int64_t>(1, frequency_ * static_cast<int64_t>(interval_ms) / 1000);
  timer.due = clock_->Now() + timer.period;
  timer.flag = flag;
  timer.repeat_count = repeat_count;
  Push(std::move(timer));
  // When the waker is idle or on a long period, it is switched to the fast period so the new timer
  // is not left waiting behind a long sleep.
  if (waker_ && (!waker_->IsRunning() || !fast_period_))
    StartFastPeriod();
  return true;
}

void TimerManager::Poll() {
  // now is read once per poll. A rescheduled timer is due at least one tick after it, so this poll
  // cannot run the same timer twice.
  const int64_t now = clock_->Now();
  while (!timers_.empty()) {
    const Timer& earliest = timers_.front();
    if (earliest.due > now) {
      const int64_t remaining = earliest.due - now;
      if (remaining >= frequency_) {
        if (waker_)
          waker_->Start(static_cast<UINT>(remaining * 1000.0 / frequency_ + 2));
        fast_period_ = false;
      } else if (!fast_period_) {
        StartFastPeriod();
      }
      break;
    }
    std::pop_heap(timers_.begin(), timers_.end(), LaterDue());
    // The timer is moved out of the heap before its callback runs, so a callback that adds timers
    // does not disturb it.
    Timer timer = std::move(timers_.back());
    timers_.pop_back();
    // A timer whose flag has expired is dropped without running.
    if (timer.flag.expired())
      continue;
    timer.callback();
    bool repeat;
    // A positive count runs that many times in all, so 3 runs three times; 0, or a negative count
    // other than kRepeatForever, runs once.
    if (timer.repeat_count > 0) {
      --timer.repeat_count;
      repeat = timer.repeat_count > 0;
    } else {
      repeat = timer.repeat_count == kRepeatForever;
    }
    if (repeat) {
      // Measured from this poll, so a late poll delays the whole series.
      timer.due = now + timer.period;
      Push(std::move(timer));
    }
  }
  if (timers_.empty() && waker_)
    waker_->Stop();
}

void TimerManager::Push(Timer timer) {
  timers_.push_back(std::move(timer));
  // Poll reads front() as the next due timer, so pushes and pops must use the same LaterDue
  // ordering.
  std::push_heap(timers_.begin(), timers_.end(), LaterDue());
}

void TimerManager::StartFastPeriod() {
  if (waker_)
    waker_->Start(kFastPeriodMs);
  fast_period_ = true;
}

}  // namespace ui
