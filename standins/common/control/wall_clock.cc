#include "control/wall_clock.h"

#include <windows.h>

namespace standin {
namespace {

// 100-nanosecond intervals from 1601 to 1970.
constexpr int64_t kUnixEpochIn100ns = 116444736000000000LL;

typedef VOID(WINAPI* PreciseTimeFn)(LPFILETIME);

// Windows 8 added the precise clock; before it the ordinary one (a tick's resolution) serves.
PreciseTimeFn FindPreciseTime() {
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  return kernel ? reinterpret_cast<PreciseTimeFn>(reinterpret_cast<void*>(
                      GetProcAddress(kernel, "GetSystemTimePreciseAsFileTime")))
                : nullptr;
}

}  // namespace

int64_t WallClockMicros() {
  static const PreciseTimeFn precise = FindPreciseTime();
  FILETIME now;
  if (precise)
    precise(&now);
  else
    GetSystemTimeAsFileTime(&now);
  const int64_t ticks =
      (static_cast<int64_t>(now.dwHighDateTime) << 32) | static_cast<int64_t>(now.dwLowDateTime);
  return (ticks - kUnixEpochIn100ns) / 10;
}

}  // namespace standin
