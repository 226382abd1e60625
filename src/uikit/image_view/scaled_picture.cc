#include "uikit/image_view/scaled_picture.h"

#include <algorithm>
#include <thread>

#include "uikit/image_view/area_shrink.h"
#include "uikit/image_view/locked_bits.h"

namespace image_view {

namespace {

constexpr int kMaxThreads = 4;

int HelperThreads() {
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxThreads);
}

void DrawBilinear(Gdiplus::Image* image, Gdiplus::Bitmap* target, int width, int height) {
  Gdiplus::Graphics graphics(target);
  graphics.SetInterpolationMode(Gdiplus::InterpolationModeBilinear);
  graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  // Mirrored edges: the default wrap samples transparency past the last row and column, which
  // fades an enlarged picture's right and bottom edges.
  Gdiplus::ImageAttributes edges;
  edges.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
  graphics.DrawImage(image, Gdiplus::Rect(0, 0, width, height), 0, 0,
                     static_cast<INT>(image->GetWidth()), static_cast<INT>(image->GetHeight()),
                     Gdiplus::UnitPixel, &edges);
}

// Averages |image|'s pixels into |target|; false when its pixels cannot be read that way.
bool ShrinkInto(Gdiplus::Image* image, Gdiplus::Bitmap* target) {
  if (image->GetType() != Gdiplus::ImageTypeBitmap)
    return false;
  // A decoded file is a GDI+ bitmap behind the Image interface. 24-bit pixels (every JPEG) are
  // read where they lie; anything else is converted once to premultiplied 32-bit.
  auto* bitmap = static_cast<Gdiplus::Bitmap*>(image);
  const bool rgb24 = image->GetPixelFormat() == PixelFormat24bppRGB;
  const LockedBits source(bitmap, Gdiplus::ImageLockModeRead,
                          rgb24 ? PixelFormat24bppRGB : PixelFormat32bppPARGB);
  const LockedBits out(target, Gdiplus::ImageLockModeWrite, PixelFormat32bppPARGB);
  return source.ok() && out.ok() &&
         ShrinkByArea(source.Rows<const uint8_t>(rgb24 ? 3 : 4), out.Rows<uint8_t>(4), HelperThreads());
}

}  // namespace

std::unique_ptr<Gdiplus::Bitmap> ScalePicture(Gdiplus::Image* image, int width, int height) {
  auto scaled = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppPARGB);
  if (scaled->GetLastStatus() != Gdiplus::Ok)
    return nullptr;
  const bool shrinks = width <= static_cast<int>(image->GetWidth()) &&
                       height <= static_cast<int>(image->GetHeight());
  if (!shrinks || !ShrinkInto(image, scaled.get()))
    DrawBilinear(image, scaled.get(), width, height);
  return scaled;
}

}  // namespace image_view
