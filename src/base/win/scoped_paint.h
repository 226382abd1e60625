#ifndef BASE_WIN_SCOPED_PAINT_H_
#define BASE_WIN_SCOPED_PAINT_H_

#include <windows.h>

namespace velt {

// One BeginPaint/EndPaint pair: the paint scope of a WM_PAINT handling. Every way out of the
// handling ends the paint, which validates the update region. Used on the window's thread.
// Not movable: the PAINTSTRUCT belongs to the scope.
class ScopedPaint {
 public:
  explicit ScopedPaint(HWND window) : window_(window) {
    dc_ = ::BeginPaint(window, &paint_);
  }
  ScopedPaint(const ScopedPaint&) = delete;
  ScopedPaint& operator=(const ScopedPaint&) = delete;
  ~ScopedPaint() { Reset(); }

  HDC Get() const { return dc_; }
  bool IsValid() const { return dc_ != nullptr; }
  const PAINTSTRUCT& paint_struct() const { return paint_; }

  // Ends the paint early.
  void Reset() {
    if (dc_ != nullptr)
      ::EndPaint(window_, &paint_);
    dc_ = nullptr;
  }

 private:
  HWND window_;
  PAINTSTRUCT paint_ = {};
  HDC dc_ = nullptr;
};

}  // namespace velt

#endif  // BASE_WIN_SCOPED_PAINT_H_
