/*
 * Holds a signed microsecond count; the factories scale milliseconds by 1000 and seconds by
 * 1,000,000, and arithmetic and comparisons act on that count directly.
 */
#ifndef BASE_TIME_TIME_DELTA_H_
#define BASE_TIME_TIME_DELTA_H_

#include <cstdint>

namespace velt {

// A signed span of time in microseconds.
class TimeDelta {
 public:
  constexpr TimeDelta() = default;

  static constexpr TimeDelta FromMicroseconds(int64_t us) { return TimeDelta(us); }
  static constexpr TimeDelta FromMilliseconds(int64_t ms) { return TimeDelta(ms * 1000); }
  // FromSeconds(2) holds 2,000,000 µs.
  static constexpr TimeDelta FromSeconds(int64_t s) { return TimeDelta(s * 1000 * 1000); }

  constexpr int64_t ToMicroseconds() const { return delta_; }
  // Truncates toward zero: 1999 µs gives 1 ms, -1500 µs gives -1 ms.
  constexpr int64_t ToMilliseconds() const { return delta_ / 1000; }

  constexpr TimeDelta operator+(TimeDelta other) const { return TimeDelta(delta_ + other.delta_); }
  constexpr TimeDelta operator-(TimeDelta other) const { return TimeDelta(delta_ - other.delta_); }
  constexpr bool operator==(TimeDelta other) const { return delta_ == other.delta_; }
  constexpr bool operator!=(TimeDelta other) const { return delta_ != other.delta_; }
  constexpr bool operator<(TimeDelta other) const { return delta_ < other.delta_; }
  constexpr bool operator<=(TimeDelta other) const { return delta_ <= other.delta_; }
  constexpr bool operator>(TimeDelta other) const { return delta_ > other.delta_; }
  constexpr bool operator>=(TimeDelta other) const { return delta_ >= other.delta_; }

 private:
  // Private, so a value other than zero comes only from the From factories or arithmetic.
  explicit constexpr TimeDelta(int64_t us) : delta_(us) {}

  int64_t delta_ = 0;
};

}  // namespace velt

#endif  // BASE_TIME_TIME_DELTA_H_
