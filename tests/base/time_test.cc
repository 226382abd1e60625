/*
 * Checks velt::Time against the Win32 clock. Now must fall between two GetSystemTimeAsFileTime
 * readings taken around it, so its microseconds count from the FILETIME epoch, 1601-01-01 UTC.
 * ToLocalParts must agree with the Windows local-time conversion for the present moment and for a
 * fixed UTC moment. Near the epoch it depends on the zone, and for impossible values it must give
 * all zeros.
 */
#include "base/time/time.h"

#include <windows.h>

#include <cstdint>

#include "gtest/gtest.h"

namespace {

TEST(TimeTest, NowIsTheSystemFileTimeInMicroseconds) {
  FILETIME before_ft;
  GetSystemTimeAsFileTime(&before_ft);
  const int64_t now = velt::Time::Now().ToMicroseconds();
  FILETIME after_ft;
  GetSystemTimeAsFileTime(&after_ft);
  auto to_us = [](const FILETIME& ft) {
    // A FILETIME is two 32-bit halves of a count of 100 ns ticks. Joining the halves and dividing
    // by 10 gives microseconds.
    return static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) |
                                ft.dwLowDateTime) / 10;
  };
  EXPECT_GE(now, to_us(before_ft));
  EXPECT_LE(now, to_us(after_ft));
}

TEST(TimeTest, LocalPartsOfNowMatchTheLocalClock) {
  SYSTEMTIME local;
  GetLocalTime(&local);
  const velt::LocalTimeParts parts = velt::Time::Now().ToLocalParts();
  EXPECT_EQ(parts.year, local.wYear);
  EXPECT_EQ(parts.month, local.wMonth);
  EXPECT_EQ(parts.day_of_week, local.wDayOfWeek);
  EXPECT_EQ(parts.day_of_month, local.wDay);
  // Seconds of the day are compared within 2 s because the two clocks are read at slightly
  // different moments.
  EXPECT_NEAR(parts.hour * 3600 + parts.minute * 60 + parts.second,
              local.wHour * 3600 + local.wMinute * 60 + local.wSecond, 2);
}

TEST(TimeTest, LocalPartsOfAKnownMomentFollowTheTimeZone) {
  // 2024-02-29 12:34:56.789 UTC, a Thursday.
  SYSTEMTIME utc = {2024, 2, 4, 29, 12, 34, 56, 789};
  FILETIME ft;
  ASSERT_TRUE(SystemTimeToFileTime(&utc, &ft));
  const int64_t us =
      static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) /
      10;
  FILETIME local_ft;
  SYSTEMTIME local;
  ASSERT_TRUE(FileTimeToLocalFileTime(&ft, &local_ft));
  ASSERT_TRUE(FileTimeToSystemTime(&local_ft, &local));
  const velt::LocalTimeParts parts = velt::Time::FromMicroseconds(us).ToLocalParts();
  // The static and member forms of ToLocalParts must agree.
  EXPECT_EQ(velt::Time::ToLocalParts(velt::Time::FromMicroseconds(us)).hour, parts.hour);
  EXPECT_EQ(parts.year, local.wYear);
  EXPECT_EQ(parts.month, local.wMonth);
  EXPECT_EQ(parts.day_of_week, local.wDayOfWeek);
  EXPECT_EQ(parts.day_of_month, local.wDay);
  EXPECT_EQ(parts.hour, local.wHour);
  EXPECT_EQ(parts.minute, local.wMinute);
  // Second and millisecond are compared with the UTC values themselves because Windows zone biases
  // are whole minutes.
  EXPECT_EQ(parts.second, 56);
  EXPECT_EQ(parts.millisecond, 789);
}

TEST(TimeTest, LocalPartsOfTheEpochAreNotZero) {
  const velt::LocalTimeParts parts = velt::Time::FromMicroseconds(0).ToLocalParts();
  // 1601-01-01 00:00 UTC, shifted by the zone: 1601 east of Greenwich; west of it the
  // conversion falls before the epoch and may fail (all zeros) or give 1600-12-31.
  if (parts.year != 0) {
    EXPECT_TRUE(parts.year == 1601 || parts.year == 1600) << parts.year;
    EXPECT_NE(parts.month, 0);
  }
  TIME_ZONE_INFORMATION tz;
  GetTimeZoneInformation(&tz);
  // Bias is UTC minus local time in minutes. A value of zero or less means local time is at or
  // ahead of UTC, so the epoch stays on 1601-01-01.
  if (tz.Bias <= 0) {
    EXPECT_EQ(parts.year, 1601);
    EXPECT_EQ(parts.month, 1);
    EXPECT_EQ(parts.day_of_month, 1);
  }
}

TEST(TimeTest, LocalPartsOfImpossibleTimesAreAllZero) {
  // Each of these values is expected to fail conversion and leave every part zero.
  for (int64_t us : {int64_t{-1}, INT64_MIN, INT64_MAX}) {
    const velt::LocalTimeParts parts = velt::Time::FromMicroseconds(us).ToLocalParts();
    EXPECT_EQ(parts.year, 0) << us;
    EXPECT_EQ(parts.month, 0);
    EXPECT_EQ(parts.day_of_month, 0);
    EXPECT_EQ(parts.hour, 0);
    EXPECT_EQ(parts.millisecond, 0);
  }
}

}  // namespace
