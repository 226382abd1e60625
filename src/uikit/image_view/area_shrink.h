// Shrinking a picture by area averaging: each target pixel is the mean of the source area it
// covers, the source pixels on its edges weighted by the part of them that it covers. A large
// reduction keeps every source pixel's share (no aliasing, unlike bilinear sampling, which reads
// only four source pixels per target pixel), and a flat colour stays exactly flat. Pure memory
// work, safe on any thread; the rows may be split over a few threads.
#ifndef UIKIT_IMAGE_VIEW_AREA_SHRINK_H_
#define UIKIT_IMAGE_VIEW_AREA_SHRINK_H_

#include <cstdint>

namespace image_view {

// Rows of pixels in memory, B, G, R in that order, then premultiplied alpha when there are four
// bytes to a pixel. |stride| is the distance in bytes from one row to the next.
template <typename Byte>
struct PixelRowsOf {
  Byte* bits = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  int bytes_per_pixel = 4;

  Byte* Row(int y) const { return bits + static_cast<intptr_t>(y) * stride; }
};
using SourceRows = PixelRowsOf<const uint8_t>;
using TargetRows = PixelRowsOf<uint8_t>;

// Shrinks |source| (3 or 4 bytes to a pixel) into |target| (4 bytes to a pixel; opaque where the
// source has no alpha), spreading the target's rows over at most |threads| threads. False, and
// nothing written, when the target is empty or larger than the source either way, or a pixel size
// is not one of those.
bool ShrinkByArea(const SourceRows& source, const TargetRows& target, int threads);

}  // namespace image_view

#endif  // UIKIT_IMAGE_VIEW_AREA_SHRINK_H_
