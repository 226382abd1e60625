/*
 * Drives a delegate's tasks on a thread without windows, sleeping on one auto-reset event when
 * nothing is ready. WakeUp signals the event; WakeUpAt stores the delayed due time that bounds the
 * wait, where 0 means waiting until signalled. Run repeats immediate, due delayed and idle work
 * until Quit, then clears the flag so the pump can run again.
 */
#include "base/message_loop/default_message_pump.h"

#include <cmath>

#include "base/time/tick_count.h"

namespace velt {
namespace {

// Microseconds to a wait time-out in milliseconds, rounded up and kept below INFINITE.
DWORD ToWaitMilliseconds(int64_t us) {
  // Rounding up keeps the wait from ending before the due time; for example, 1500 us gives 2 ms.
  const double ms = std::ceil(static_cast<double>(us) / 1000.0);
  if (ms >= static_cast<double>(INFINITE - 1))
    return INFINITE - 1;
  return static_cast<DWORD>(ms);
}

}  // namespace

DefaultMessagePump::DefaultMessagePump()
    : event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

DefaultMessagePump::~DefaultMessagePump() = default;

void DefaultMessagePump::Run(Delegate* delegate) {
  bool did_work = delegate->RunImmediateTasks();
  for (;;) {
    if (should_quit_)
      break;
    did_work |= delegate->RunDueDelayedTasks(&next_due_time_);
    if (should_quit_)
      break;
    if (!did_work) {
      const bool idle_work = delegate->RunIdleTasks();
      if (should_quit_)
        break;
      if (!idle_work) {
        if (next_due_time_ == 0) {
          WaitForSingleObject(event_.Get(), INFINITE);
        } else {
          const int64_t left = next_due_time_ - TickCount::Now().ToMicroseconds();
          if (left <= 0)
            next_due_time_ = 0;  // already due: run it without waiting
          else
            WaitForSingleObject(event_.Get(), ToWaitMilliseconds(left));
        }
      }
    }
    did_work = delegate->RunImmediateTasks();
  }
  should_quit_ = false;
}

void DefaultMessagePump::Quit() { should_quit_ = true; }

void DefaultMessagePump::WakeUp() { SetEvent(event_.Get()); }

void DefaultMessagePump::WakeUpAt(int64_t due_time) { next_due_time_ = due_time; }

}  // namespace velt
