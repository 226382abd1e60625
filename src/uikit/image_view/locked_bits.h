// A GDI+ bitmap's pixels locked in a given format for the life of the object (GDI+ converts
// them when the format is not the bitmap's own, and writes them back on unlock when writing).
#ifndef UIKIT_IMAGE_VIEW_LOCKED_BITS_H_
#define UIKIT_IMAGE_VIEW_LOCKED_BITS_H_

#include "ui/utils/gdiplus_include.h"
#include "uikit/image_view/area_shrink.h"

namespace image_view {

class LockedBits {
 public:
  LockedBits(Gdiplus::Bitmap* bitmap, Gdiplus::ImageLockMode mode, Gdiplus::PixelFormat format)
      : bitmap_(bitmap) {
    Gdiplus::Rect all(0, 0, static_cast<INT>(bitmap->GetWidth()),
                      static_cast<INT>(bitmap->GetHeight()));
    locked_ = bitmap->LockBits(&all, mode, format, &data_) == Gdiplus::Ok;
  }
  ~LockedBits() {
    if (locked_)
      bitmap_->UnlockBits(&data_);
  }
  LockedBits(const LockedBits&) = delete;
  LockedBits& operator=(const LockedBits&) = delete;

  bool ok() const { return locked_; }
  // The rows, |bytes_per_pixel| being the locked format's.
  template <typename Byte>
  PixelRowsOf<Byte> Rows(int bytes_per_pixel) const {
    return PixelRowsOf<Byte>{static_cast<Byte*>(data_.Scan0), static_cast<int>(data_.Width),
                             static_cast<int>(data_.Height), data_.Stride, bytes_per_pixel};
  }

 private:
  Gdiplus::Bitmap* bitmap_;
  Gdiplus::BitmapData data_ = {};
  bool locked_ = false;
};

}  // namespace image_view

#endif  // UIKIT_IMAGE_VIEW_LOCKED_BITS_H_
