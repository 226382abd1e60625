#ifndef BASE_TIME_TIME_H_
#define BASE_TIME_TIME_H_

#include <cstdint>

namespace velt {

// A moment broken down in local time.
struct LocalTimeParts {
  int year = 0;
  int month = 0;         // 1-12
  int day_of_week = 0;   // 0 = Sunday
  int day_of_month = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// Wall-clock time: microseconds since 1601-01-01 00:00 UTC (the file-time epoch).
class Time {
 public:
  constexpr Time() = default;

  static Time Now();
  static constexpr Time FromMicroseconds(int64_t us) { return Time(us); }

  constexpr int64_t ToMicroseconds() const { return us_; }

  // The local broken-down time; every field 0 when the time is negative or a conversion fails.
  LocalTimeParts ToLocalParts() const;
  static LocalTimeParts ToLocalParts(Time time) { return time.ToLocalParts(); }

 private:
  explicit constexpr Time(int64_t us) : us_(us) {}

  int64_t us_ = 0;
};

}  // namespace velt

#endif  // BASE_TIME_TIME_H_
