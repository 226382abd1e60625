#ifndef UI_CORE_OFFSCREEN_SURFACE_H_
#define UI_CORE_OFFSCREEN_SURFACE_H_

#include <windows.h>

#include <memory>

#include "base/win/scoped_gdi_object.h"
#include "base/win/scoped_hdc.h"
#include "base/win/scoped_select_object.h"

namespace ui {

// The 32-bit bottom-up DIB section a window paints its tree into (BGRA, premultiplied alpha),
// with the memory DC it stays selected into. Owns the DC and the bitmap; the pixel arithmetic
// (rows are stored bottom-up) lives here only. UI thread only.
class OffscreenSurface {
 public:
  // Neither side of a surface may exceed this: a larger one would cost gigabytes.
  static constexpr int kMaxExtent = 16384;

  OffscreenSurface() = default;
  OffscreenSurface(const OffscreenSurface&) = delete;
  OffscreenSurface& operator=(const OffscreenSurface&) = delete;
  ~OffscreenSurface();

  // Makes a |size| surface compatible with |reference|. False, leaving no surface, when the size
  // is empty or too large or the system refuses the memory.
  bool Make(HDC reference, SIZE size);
  void Free();

  bool IsValid() const { return bits_ != nullptr; }
  HDC dc() const { return dc_.Get(); }
  HBITMAP bitmap() const { return bitmap_.Get(); }
  const BYTE* bits() const { return bits_; }
  SIZE size() const { return size_; }
  RECT bounds() const { return RECT{0, 0, size_.cx, size_.cy}; }

  // The pixel at (x, y) as 0xAARRGGBB; 0 outside the surface.
  DWORD GetPixel(int x, int y) const;
  // Clears |rc| (clipped to the surface) to transparent black.
  void Clear(const RECT& rc);
  // Sets the alpha of the pixels of |rc| (clipped to the surface) to opaque, leaving colours.
  void MakeOpaque(const RECT& rc);
  // The same for one pixel inside the surface.
  void MakeOpaque(int x, int y) { PixelAt(x, y)[3] = 255; }

 private:
  BYTE* PixelAt(int x, int y) const {
    return bits_ + (static_cast<size_t>(size_.cy - 1 - y) * size_.cx + x) * 4;
  }

  velt::ScopedCreateDC dc_;
  velt::ScopedBitmap bitmap_;
  std::unique_ptr<velt::ScopedSelectObject> selection_;  // the bitmap in dc_, undone first
  BYTE* bits_ = nullptr;
  SIZE size_ = {0, 0};
};

}  // namespace ui

#endif  // UI_CORE_OFFSCREEN_SURFACE_H_
