/*
 * Turns an EXIF orientation value into a GDI+ RotateFlip type, reads that value from a picture's
 * property item, and applies the turn and the mirror as separate calls. ReadExifOrientation
 * supplies the value that ApplyOrientation maps through RotateFlipForOrientation.
 */
#include "uikit/image_view/image_orientation.h"

#include <vector>

namespace image_view {

Gdiplus::RotateFlipType RotateFlipForOrientation(int orientation) {
  switch (orientation) {
    case 2: return Gdiplus::RotateNoneFlipX;
    case 3: return Gdiplus::Rotate180FlipNone;
    case 4: return Gdiplus::Rotate180FlipX;
    case 5: return Gdiplus::Rotate90FlipX;
    case 6: return Gdiplus::Rotate90FlipNone;
    case 7: return Gdiplus::Rotate270FlipX;
    case 8: return Gdiplus::Rotate270FlipNone;
    default: return Gdiplus::RotateNoneFlipNone;
  }
}

int ReadExifOrientation(Gdiplus::Image* image) {
  // The size covers the item header and its value together; anything smaller than a header plus
  // one short cannot hold an orientation.
  const UINT size = image->GetPropertyItemSize(kOrientationTag);
  if (size < sizeof(Gdiplus::PropertyItem) + sizeof(unsigned short))
    return 0;
  std::vector<unsigned char> buffer(size);
  auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
  if (image->GetPropertyItem(kOrientationTag, size, item) != Gdiplus::Ok || !item->value ||
      item->type != PropertyTagTypeShort || item->length < sizeof(unsigned short))
    return 0;
  return *static_cast<const unsigned short*>(item->value);
}

void ApplyOrientation(Gdiplus::Image* image, int orientation) {
  // Splits the type by its bits: the low two select the quarter turns and the 4 bit the X mirror,
  // so orientation 7 becomes a 270-degree turn, then a mirror.
  const int turn = RotateFlipForOrientation(orientation);
  // The turn first, then the mirror, as two steps: some GDI+ builds apply the combined types
  // in the other order, which swaps orientations 5 and 7.
  if (turn & 3)
    image->RotateFlip(static_cast<Gdiplus::RotateFlipType>(turn & 3));
  if (turn & 4)
    image->RotateFlip(Gdiplus::RotateNoneFlipX);
}

}  // namespace image_view
