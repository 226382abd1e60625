#ifndef BASE_WIN_SCOPED_HDC_H_
#define BASE_WIN_SCOPED_HDC_H_

#include <windows.h>

#include "base/win/scoped_generic.h"

namespace velt {

// A memory DC of CreateCompatibleDC, deleted with DeleteDC.
struct CreatedDCTraits {
  using Handle = HDC;
  static HDC InvalidValue() { return nullptr; }
  static bool IsValid(HDC dc) { return dc != nullptr; }
  static void Free(HDC dc) { ::DeleteDC(dc); }
};
using ScopedCreateDC = ScopedGeneric<CreatedDCTraits>;

// A DC compatible with |reference| (null: the screen).
inline ScopedCreateDC CreateCompatibleDC(HDC reference) {
  return ScopedCreateDC(::CreateCompatibleDC(reference));
}

// A window's (or, for a null window, the screen's) common DC from GetDC, given back with
// ReleaseDC to the window it came from. Used on the window's thread.
class ScopedGetDC {
 public:
  ScopedGetDC() = default;
  explicit ScopedGetDC(HWND window) { Reset(window); }
  ScopedGetDC(const ScopedGetDC&) = delete;
  ScopedGetDC& operator=(const ScopedGetDC&) = delete;
  ScopedGetDC(ScopedGetDC&& other) noexcept
      : window_(other.window_), dc_(other.dc_) {
    other.dc_ = nullptr;
    other.window_ = nullptr;
  }
  ScopedGetDC& operator=(ScopedGetDC&& other) noexcept {
    if (this != &other) {
      Reset();
      window_ = other.window_;
      dc_ = other.dc_;
      other.dc_ = nullptr;
      other.window_ = nullptr;
    }
    return *this;
  }
  ~ScopedGetDC() { Reset(); }

  HDC Get() const { return dc_; }
  bool IsValid() const { return dc_ != nullptr; }
  HWND window() const { return window_; }

  // Gives the held DC back; with a window, then takes that window's DC (null: the screen's).
  void Reset() { ReleaseHeld(); }
  void Reset(HWND window) {
    ReleaseHeld();
    window_ = window;
    dc_ = ::GetDC(window);
  }
  // The caller gives the DC back with ReleaseDC(window(), dc) itself.
  HDC Release() {
    HDC dc = dc_;
    dc_ = nullptr;
    return dc;
  }

 private:
  void ReleaseHeld() {
    if (dc_ != nullptr)
      ::ReleaseDC(window_, dc_);
    dc_ = nullptr;
    window_ = nullptr;
  }

  HWND window_ = nullptr;
  HDC dc_ = nullptr;
};

}  // namespace velt

#endif  // BASE_WIN_SCOPED_HDC_H_
