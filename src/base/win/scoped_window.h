#ifndef BASE_WIN_SCOPED_WINDOW_H_
#define BASE_WIN_SCOPED_WINDOW_H_

#include <windows.h>

#include "base/win/scoped_generic.h"

namespace velt {

// A native window destroyed with DestroyWindow. Only the thread that created the window may
// reset or destroy its owner; a window already destroyed by the system is skipped.
struct WindowHandleTraits {
  using Handle = HWND;
  static HWND InvalidValue() { return nullptr; }
  static bool IsValid(HWND window) { return window != nullptr; }
  static void Free(HWND window) {
    if (::IsWindow(window))
      ::DestroyWindow(window);
  }
};
using ScopedWindow = ScopedGeneric<WindowHandleTraits>;

}  // namespace velt

#endif  // BASE_WIN_SCOPED_WINDOW_H_
