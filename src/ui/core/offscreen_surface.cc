/*
 * Manages the off-screen DIB section and edits its pixels in place. Make frees any earlier surface
 * and checks the size. It moves the bitmap and DC into the members only when both were created,
 * then selects the bitmap. Free undoes these steps in reverse order. The pixel methods do nothing
 * without a surface and clip their rects to bounds().
 */
#include "ui/core/offscreen_surface.h"

#include <algorithm>
#include <cstdint>

#include "ui/utils/dib_info.h"

namespace ui {

namespace {

// A rect that does not overlap comes back empty, so the callers' row loops run zero times.
RECT Clipped(const RECT& rc, const RECT& bounds) {
  RECT out = {};
  if (!::IntersectRect(&out, &rc, &bounds))
    return RECT{0, 0, 0, 0};
  return out;
}

}  // namespace

OffscreenSurface::~OffscreenSurface() {
  Free();
}

bool OffscreenSurface::Make(HDC reference, SIZE size) {
  Free();
  if (size.cx <= 0 || size.cy <= 0 || size.cx > kMaxExtent || size.cy > kMaxExtent)
    return false;
  BITMAPINFO info = Dib32Info(size.cx, size.cy);
  void* bits = nullptr;
  velt::ScopedBitmap bitmap(
      ::CreateDIBSection(reference, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  velt::ScopedCreateDC dc = velt::CreateCompatibleDC(reference);
  if (!bitmap.IsValid() || !dc.IsValid() || bits == nullptr)
    return false;
  dc_ = std::move(dc);
  bitmap_ = std::move(bitmap);
  // Selected only after the move, so the selection refers to the handles the surface now owns.
  selection_ = std::make_unique<velt::ScopedSelectObject>(dc_.Get(), bitmap_.Get());
  bits_ = static_cast<BYTE*>(bits);
  size_ = size;
  return true;
}

void OffscreenSurface::Free() {
  // The bitmap is deselected first, so it is no longer in the DC when it is deleted.
  selection_.reset();
  bitmap_.Reset();
  dc_.Reset();
  bits_ = nullptr;
  size_ = SIZE{0, 0};
}

DWORD OffscreenSurface::GetPixel(int x, int y) const {
  if (bits_ == nullptr || x < 0 || y < 0 || x >= size_.cx || y >= size_.cy)
    return 0;
  const BYTE* pixel = PixelAt(x, y);
  // Memory holds B, G, R, A. For example, the bytes 10, 20, 30, 255 give 0xFF1E140A.
  return (static_cast<DWORD>(pixel[3]) << 24) | (static_cast<DWORD>(pixel[2]) << 16) |
         (static_cast<DWORD>(pixel[1]) << 8) | pixel[0];
}

void OffscreenSurface::Clear(const RECT& rc) {
  if (bits_ == nullptr)
    return;
  const RECT area = Clipped(rc, bounds());
  // Within a row the clipped pixels are contiguous, so one fill per row clears them.
  const size_t row_bytes = static_cast<size_t>(area.right - area.left) * 4;
  for (int y = area.top; y < area.bottom; ++y) {
    BYTE* row = PixelAt(area.left, y);
    std::fill(row, row + row_bytes, BYTE{0});
  }
}

void OffscreenSurface::MakeOpaque(const RECT& rc) {
  if (bits_ == nullptr)
    return;
  const RECT area = Clipped(rc, bounds());
  const int width = area.right - area.left;
  for (int y = area.top; y < area.bottom; ++y) {
    // Whole pixels at a time: a byte store per pixel costs several times as much.
    uint32_t* row = reinterpret_cast<uint32_t*>(PixelAt(area.left, y));
    for (int x = 0; x < width; ++x)
      row[x] |= 0xFF000000u;
  }
}

}  // namespace ui
