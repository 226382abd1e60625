#include "base/thread/thread_name.h"

#include <cstdint>

namespace velt {
namespace {

constexpr DWORD kThreadNameException = 0x406D1388;

// The record the debugger reads, four 32-bit words on this platform.
struct ThreadNameInfo {
  DWORD type;       // 0x1000
  const char* name;
  DWORD thread_id;
  DWORD flags;      // 0
};

// GCC for this target has no structured exception handling, so a vectored handler swallows the
// exception when nobody else takes it.
LONG CALLBACK SwallowThreadNameException(EXCEPTION_POINTERS* info) {
  if (info->ExceptionRecord->ExceptionCode == kThreadNameException)
    return EXCEPTION_CONTINUE_EXECUTION;
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

namespace internal {

void RaiseThreadNameException(DWORD thread_id, const char* name) {
  ThreadNameInfo info = {0x1000, name, thread_id, 0};
  PVOID handler = AddVectoredExceptionHandler(1, &SwallowThreadNameException);
  if (handler == nullptr)
    return;  // nobody would catch it
  RaiseException(kThreadNameException, 0, sizeof(info) / sizeof(ULONG_PTR),
                 reinterpret_cast<const ULONG_PTR*>(&info));
  RemoveVectoredExceptionHandler(handler);
}

}  // namespace internal

void SetThreadNameForDebugger(DWORD thread_id, const char* name) {
  if (!IsDebuggerPresent())
    return;
  internal::RaiseThreadNameException(thread_id, name);
}

}  // namespace velt
