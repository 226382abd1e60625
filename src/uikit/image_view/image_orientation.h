// The turn or mirror that makes a picture upright from its EXIF orientation value.
#ifndef UIKIT_IMAGE_VIEW_IMAGE_ORIENTATION_H_
#define UIKIT_IMAGE_VIEW_IMAGE_ORIENTATION_H_

#include "ui/utils/gdiplus_include.h"

namespace image_view {

// The EXIF orientation tag.
constexpr PROPID kOrientationTag = 0x0112;

// The RotateFlip type for an orientation value; RotateNoneFlipNone for 1 and unknown values.
Gdiplus::RotateFlipType RotateFlipForOrientation(int orientation);

// The orientation value stored in |image|; 0 when it has none.
int ReadExifOrientation(Gdiplus::Image* image);

// Turns |image| upright for |orientation|.
void ApplyOrientation(Gdiplus::Image* image, int orientation);

}  // namespace image_view

#endif  // UIKIT_IMAGE_VIEW_IMAGE_ORIENTATION_H_
