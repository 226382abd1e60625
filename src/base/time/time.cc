/*
 * Converts between Time's microseconds and Windows FILETIME values, which count 100-nanosecond
 * units from the same 1601 epoch, to read the system clock and to break a time into local fields.
 */
#include "base/time/time.h"

#include <windows.h>

#include <cstdint>

namespace velt {
namespace {

int64_t FileTimeToInt(const FILETIME& ft) {
  return static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

FILETIME IntToFileTime(int64_t value) {
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(value) & 0xFFFFFFFFu);
  ft.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(value) >> 32);
  return ft;
}

}  // namespace

Time Time::Now() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  // Dividing by 10 turns 100 ns units into microseconds.
  return Time(FileTimeToInt(ft) / 10);
}

LocalTimeParts Time::ToLocalParts() const {
  LocalTimeParts parts;
  // Above INT64_MAX / 10 the multiplication below would overflow; 1,000,000 µs becomes 10,000,000
  // file-time units, one second past the epoch.
  if (us_ < 0 || us_ > INT64_MAX / 10)  // negative, or too late for a file time
    return parts;
  const FILETIME utc = IntToFileTime(us_ * 10);
  FILETIME local;
  SYSTEMTIME st;
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &st))
    return parts;
  parts.year = st.wYear;
  parts.month = st.wMonth;
  parts.day_of_week = st.wDayOfWeek;
  parts.day_of_month = st.wDay;
  parts.hour = st.wHour;
  parts.minute = st.wMinute;
  parts.second = st.wSecond;
  parts.millisecond = st.wMilliseconds;
  return parts;
}

}  // namespace velt
