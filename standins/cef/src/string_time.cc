// CefString conversions and CefTime.
#include <windows.h>

#include "include/cef_base.h"

// Converts in two passes: a call with no buffer returns the UTF-8 byte count, and a second call
// fills a string of exactly that size. A failed count of 0 yields an empty string.
std::string CefString::ToString() const {
  const std::wstring& w = s();
  if (w.empty()) return std::string();
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), &out[0], n, nullptr,
                      nullptr);
  return out;
}

// Empty input clears the text and returns true; otherwise the result is false when conversion
// yields no characters.
bool CefString::FromString(const std::string& utf8) {
  std::wstring& w = s();
  w.clear();
  if (utf8.empty()) return true;
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  w.resize(n);
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &w[0], n);
  return n > 0;
}

namespace {
// 100-ns intervals between 1601-01-01 and 1970-01-01.
const int64_t kEpochDelta = 116444736000000000LL;

CefTime FromSystemTime(const SYSTEMTIME& st) {
  CefTime t;
  t.year = st.wYear;
  t.month = st.wMonth;
  t.day_of_week = st.wDayOfWeek;
  t.day_of_month = st.wDay;
  t.hour = st.wHour;
  t.minute = st.wMinute;
  t.second = st.wSecond;
  t.millisecond = st.wMilliseconds;
  return t;
}
}  // namespace

// GetSystemTime gives UTC.
CefTime CefTime::Now() {
  SYSTEMTIME st;
  GetSystemTime(&st);
  return FromSystemTime(st);
}

// FILETIME counts 100-ns ticks from 1601; subtracting kEpochDelta and dividing by 1e7 gives Unix
// seconds, so 1970-01-01 00:00:00.500 yields 0.5. A zero year or a date Windows rejects gives 0.
double CefTime::GetDoubleT() const {
  if (year == 0) return 0;
  SYSTEMTIME st = {};
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day_of_month);
  st.wHour = static_cast<WORD>(hour);
  st.wMinute = static_cast<WORD>(minute);
  st.wSecond = static_cast<WORD>(second);
  st.wMilliseconds = static_cast<WORD>(millisecond);
  FILETIME ft;
  if (!SystemTimeToFileTime(&st, &ft)) return 0;
  int64_t v = (static_cast<int64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  return static_cast<double>(v - kEpochDelta) / 1e7;
}

// An input of 1.5 becomes 15000000 ticks plus kEpochDelta; if Windows rejects the FILETIME, the
// fields stay unchanged.
void CefTime::SetDoubleT(double t) {
  int64_t v = static_cast<int64_t>(t * 1e7) + kEpochDelta;
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(v & 0xffffffff);
  ft.dwHighDateTime = static_cast<DWORD>(v >> 32);
  SYSTEMTIME st;
  if (FileTimeToSystemTime(&ft, &st)) *this = FromSystemTime(st);
}

// The cast truncates toward zero, so 2.9 seconds gives 2.
time_t CefTime::GetTimeT() const { return static_cast<time_t>(GetDoubleT()); }
void CefTime::SetTimeT(time_t t) { SetDoubleT(static_cast<double>(t)); }
