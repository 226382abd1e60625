// A decoded picture scaled to a given size, as the viewer keeps it for painting: a 32-bit
// premultiplied bitmap, the form GDI+ draws quickest. Reductions average the source pixels by
// area (our own, over a few threads: a 12-megapixel photo fits in a fraction of GDI+'s bilinear
// time, and without its aliasing); enlargements, and pictures that are not bitmaps, are drawn by
// GDI+ bilinear. UI thread (the helpers it starts end before it returns).
#ifndef UIKIT_IMAGE_VIEW_SCALED_PICTURE_H_
#define UIKIT_IMAGE_VIEW_SCALED_PICTURE_H_

#include <memory>

#include "ui/utils/gdiplus_include.h"

namespace image_view {

// |image| at |width| x |height| (each at least 1); null when GDI+ cannot make the bitmap.
std::unique_ptr<Gdiplus::Bitmap> ScalePicture(Gdiplus::Image* image, int width, int height);

}  // namespace image_view

#endif  // UIKIT_IMAGE_VIEW_SCALED_PICTURE_H_
