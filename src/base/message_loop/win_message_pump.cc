/*
 * Keeps a chain of stack-allocated run records, so a nested run restores the outer record when it
 * ends, and turns the next due time into wait time-outs.
 */
#include "base/message_loop/win_message_pump.h"

#include <cmath>

#include "base/time/tick_count.h"

namespace velt {

void WinMessagePump::Run(Delegate* delegate) { RunWithDispatcher(delegate, nullptr); }

void WinMessagePump::RunWithDispatcher(Delegate* delegate, MessageDispatcher* dispatcher) {
  RunRecord record;
  record.depth = run_record_ ? run_record_->depth + 1 : 1;
  record.delegate = delegate;
  record.dispatcher = dispatcher;
  RunRecord* previous = run_record_;
  run_record_ = &record;
  PumpLoop();
  run_record_ = previous;
}

void WinMessagePump::Quit() {
  if (run_record_)
    run_record_->should_quit = true;
}

int64_t WinMessagePump::GetCurrentDelay() const {
  if (next_due_time_ == 0)
    return -1;
  const int64_t left_us = next_due_time_ - TickCount::Now().ToMicroseconds();
  // Rounding up keeps a wait from ending just before the task is due: 1500 us left gives 2 ms, and
  // -300 us gives 0.
  const double ms = std::ceil(static_cast<double>(left_us) / 1000.0);
  return ms < 0 ? 0 : static_cast<int64_t>(ms);
}

DWORD WinMessagePump::ToWaitTimeout(int64_t delay_ms) {
  if (delay_ms == -1)
    return INFINITE;
  if (delay_ms < 0 || delay_ms >= static_cast<int64_t>(INFINITE))
    return INFINITE - 1;
  return static_cast<DWORD>(delay_ms);
}

}  // namespace velt
