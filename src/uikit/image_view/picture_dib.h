// The viewer's scaled picture as GDI holds it: a premultiplied 32-bit DIB section, blended onto
// the window's surface with AlphaBlend (or copied, when it is known to be opaque), a fraction of
// the time that GDI+ takes to draw the same pixels. UI thread.
#ifndef UIKIT_IMAGE_VIEW_PICTURE_DIB_H_
#define UIKIT_IMAGE_VIEW_PICTURE_DIB_H_

#include <windows.h>

#include "base/win/scoped_gdi_object.h"
#include "ui/utils/gdiplus_include.h"

namespace image_view {

class PictureDib {
 public:
  // A copy of |bitmap|'s pixels, premultiplied; invalid when they cannot be read or GDI cannot
  // make the section. |opaque|: every pixel's alpha is full, so drawing may simply copy.
  PictureDib(Gdiplus::Bitmap* bitmap, bool opaque);
  PictureDib(const PictureDib&) = delete;
  PictureDib& operator=(const PictureDib&) = delete;

  bool IsValid() const { return bitmap_.IsValid(); }
  int width() const { return width_; }
  int height() const { return height_; }

  // Blends the |width| x |height| part at (|source_x|, |source_y|) onto |dc| at (|x|, |y|), in
  // the DC's logical coordinates.
  void Draw(HDC dc, int x, int y, int width, int height, int source_x, int source_y) const;

 private:
  velt::ScopedBitmap bitmap_;
  int width_ = 0;
  int height_ = 0;
  bool opaque_ = false;
};

// Whether pictures of |format| are opaque throughout: formats without alpha and without a palette
// (a palette may hold transparent entries).
bool IsOpaqueFormat(Gdiplus::PixelFormat format);

}  // namespace image_view

#endif  // UIKIT_IMAGE_VIEW_PICTURE_DIB_H_
