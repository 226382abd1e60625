#ifndef BASE_WIN_SCOPED_WINDOW_H_
#define BASE_WIN_SCOPED_WINDOW_H_

#include <windows.h>

#include "base/win/scoped_generic.h"

namespace velt {

// A native window destroyed with DestroyWindow; a window the system already destroyed is
// skipped. Only a window's own thread can destroy it: an owner let go on another thread (the
// last reference of a shared object may go anywhere) asks the window to close instead, which its
// thread does when it next pumps messages.
struct WindowHandleTraits {
  using Handle = HWND;
  static HWND InvalidValue() { return nullptr; }
  static bool IsValid(HWND window) { return window != nullptr; }
  static void Free(HWND window) {
    if (::IsWindow(window) && !::DestroyWindow(window))
      ::PostMessageW(window, WM_CLOSE, 0, 0);
  }
};
using ScopedWindow = ScopedGeneric<WindowHandleTraits>;

}  // namespace velt

#endif  // BASE_WIN_SCOPED_WINDOW_H_
