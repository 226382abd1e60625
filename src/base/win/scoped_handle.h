#ifndef BASE_WIN_SCOPED_HANDLE_H_
#define BASE_WIN_SCOPED_HANDLE_H_

#include <windows.h>

#include "base/win/scoped_generic.h"

namespace velt {

// Kernel objects closed with CloseHandle: files, events, threads, processes, pipes, ports.
// Both null and INVALID_HANDLE_VALUE mean "none", since the API returns either on failure.
struct KernelHandleTraits {
  using Handle = HANDLE;
  static HANDLE InvalidValue() { return nullptr; }
  static bool IsValid(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
  }
  static void Free(HANDLE handle) { ::CloseHandle(handle); }
};
using ScopedHandle = ScopedGeneric<KernelHandleTraits>;

// A directory search of FindFirstFileW (which fails with INVALID_HANDLE_VALUE), ended with
// FindClose.
struct FindHandleTraits : KernelHandleTraits {
  static HANDLE InvalidValue() { return INVALID_HANDLE_VALUE; }
  static void Free(HANDLE handle) { ::FindClose(handle); }
};
using ScopedFindHandle = ScopedGeneric<FindHandleTraits>;

}  // namespace velt

#endif  // BASE_WIN_SCOPED_HANDLE_H_
