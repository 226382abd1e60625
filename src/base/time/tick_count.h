#ifndef BASE_TIME_TICK_COUNT_H_
#define BASE_TIME_TICK_COUNT_H_

#include <cstdint>

#include "base/time/time_delta.h"

namespace velt {

// Monotonic clock in microseconds, built on the 32-bit millisecond timer. The timer wraps about
// every 49.7 days; Now() notices a reading smaller than the previous one and carries 2^32 ms, so
// the value keeps increasing across the wrap.
class TickCount {
 public:
  constexpr TickCount() = default;

  static TickCount Now();
  static constexpr TickCount FromMicroseconds(int64_t us) { return TickCount(us); }

  constexpr int64_t ToMicroseconds() const { return ticks_; }

  constexpr TickCount operator+(TimeDelta delta) const {
    return TickCount(ticks_ + delta.ToMicroseconds());
  }
  constexpr TimeDelta operator-(TickCount other) const {
    return TimeDelta::FromMicroseconds(ticks_ - other.ticks_);
  }
  constexpr bool operator<(TickCount other) const { return ticks_ < other.ticks_; }
  constexpr bool operator==(TickCount other) const { return ticks_ == other.ticks_; }

  // The source of raw millisecond readings (timeGetTime by default).
  using MillisecondClock = uint32_t (*)();

  // Replaces the millisecond source, so tests can drive every loop's notion of now, including the
  // 32-bit wrap. Passing nullptr restores timeGetTime. Either way the wrap bookkeeping starts over.
  static void SetMillisecondClockForTesting(MillisecondClock clock);

 private:
  explicit constexpr TickCount(int64_t us) : ticks_(us) {}

  int64_t ticks_ = 0;
};

}  // namespace velt

#endif  // BASE_TIME_TICK_COUNT_H_
