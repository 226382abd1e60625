/*
 * Converts a GDI+ bitmap once into a premultiplied 32-bit top-down DIB section, then draws parts
 * of it. Drawing copies the part with BitBlt when the caller has declared the picture opaque, and
 * blends it through the painter otherwise. IsOpaqueFormat is what callers use to make that
 * declaration.
 */
#include "uikit/image_view/picture_dib.h"

#include <algorithm>
#include <cstring>

#include "base/win/scoped_hdc.h"
#include "base/win/scoped_select_object.h"
#include "ui/core/painter.h"
#include "ui/utils/dib_info.h"
#include "uikit/image_view/locked_bits.h"

namespace image_view {

bool IsOpaqueFormat(Gdiplus::PixelFormat format) {
  return format == PixelFormat24bppRGB || format == PixelFormat32bppRGB ||
         format == PixelFormat48bppRGB || format == PixelFormat16bppRGB555 ||
         format == PixelFormat16bppRGB565;
}

PictureDib::PictureDib(Gdiplus::Bitmap* bitmap, bool opaque) : opaque_(opaque) {
  // The lock converts any source format to premultiplied BGRA, the layout the blend expects. It is
  // released when |pixels| leaves scope at the end of the constructor, after the copy.
  const LockedBits pixels(bitmap, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB);
  if (!pixels.ok())
    return;
  const SourceRows rows = pixels.Rows<const uint8_t>(4);
  BITMAPINFO info = ui::Dib32Info(rows.width, -rows.height);  // top-down, as GDI+ lays rows
  void* bits = nullptr;
  bitmap_.Reset(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  // On failure width_ and height_ stay 0, so the object is invalid and draws nothing.
  if (!bitmap_.IsValid())
    return;
  // The copy goes row by row because the locked stride may carry padding. The section's rows are
  // exactly width * 4 bytes, which is always DWORD-aligned.
  const size_t row_bytes = static_cast<size_t>(rows.width) * 4;
  for (int y = 0; y < rows.height; ++y)
    std::memcpy(static_cast<uint8_t*>(bits) + row_bytes * y, rows.Row(y), row_bytes);
  width_ = rows.width;
  height_ = rows.height;
}

void PictureDib::Draw(HDC dc, int x, int y, int width, int height, int source_x,
                      int source_y) const {
  // A part reaching past the picture is cut to it (AlphaBlend would draw nothing at all).
  width = std::min(width, width_ - source_x);
  // Example: a picture 300 wide with |source_x| 250 and |width| 100 cuts the width to 50. A
  // |source_x| of 300 or more leaves 0 or less, and nothing is drawn.
  height = std::min(height, height_ - source_y);
  if (!IsValid() || width <= 0 || height <= 0 || source_x < 0 || source_y < 0)
    return;
  velt::ScopedCreateDC source = velt::CreateCompatibleDC(dc);
  if (!source.Get())
    return;
  velt::ScopedSelectObject select(source.Get(), bitmap_.Get());
  if (opaque_) {
    // Full alpha is copied with the colours, so the layered surface stays opaque here.
    ::BitBlt(dc, x, y, width, height, source.Get(), source_x, source_y, SRCCOPY);
    return;
  }
  ui::Painter::BlitPart(dc, true, RECT{x, y, x + width, y + height}, source.Get(),
                        RECT{source_x, source_y, source_x + width, source_y + height}, true, 255);
}

}  // namespace image_view
