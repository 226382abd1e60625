#include "base/time/tick_count.h"

#include <windows.h>
#include <mmsystem.h>

#include "base/synchronization/lock.h"

namespace velt {
namespace {

uint32_t SystemMilliseconds() { return timeGetTime(); }

// Everything Now() reads and writes, under one lock so wrap detection sees readings in order.
struct TickState {
  CriticalSectionLock lock;
  TickCount::MillisecondClock clock = &SystemMilliseconds;
  uint32_t last_reading = 0;
  int64_t wrap_accumulator = 0;
};

TickState& State() {
  static TickState state;  // built on first use; C++ makes that thread-safe
  return state;
}

// Built before main, so the lock exists before any second thread can read the clock.
const bool g_state_ready = (State(), true);

}  // namespace

TickCount TickCount::Now() {
  TickState& state = State();
  ScopedLock guard(&state.lock);
  const uint32_t reading = state.clock();
  if (reading < state.last_reading)
    state.wrap_accumulator += int64_t{1} << 32;
  state.last_reading = reading;
  return TickCount((static_cast<int64_t>(reading) + state.wrap_accumulator) * 1000);
}

void TickCount::SetMillisecondClockForTesting(MillisecondClock clock) {
  TickState& state = State();
  ScopedLock guard(&state.lock);
  state.clock = clock ? clock : &SystemMilliseconds;
  state.last_reading = 0;
  state.wrap_accumulator = 0;
}

}  // namespace velt
