/*
 * Holds one decoded picture with its zoom scale, quarter-turn rotation and pan offset, plus a
 * cache holding the picture already scaled and turned. Loading, zooming, resetting or rotating
 * drops the cache; panning keeps it. Paint first fits the scale if it is unset, rebuilds the cache
 * if needed, clamps the pan and centres the picture. It then copies only the visible part of the
 * cache.
 */
#include "uikit/image_view/ui_image_view.h"

#include <algorithm>

#include "uikit/image_view/image_geometry.h"
#include "uikit/image_view/image_orientation.h"
#include "uikit/image_view/picture_dib.h"
#include "uikit/image_view/scaled_picture.h"

namespace {

int FrameCount(Gdiplus::Image* image) {
  const UINT count = image->GetFrameCount(&Gdiplus::FrameDimensionTime);
  // Formats without a time dimension make the call fail, and the status check turns that failure
  // into 0 frames.
  return image->GetLastStatus() == Gdiplus::Ok ? static_cast<int>(count) : 0;
}

}  // namespace

UiImageView::UiImageView() = default;
UiImageView::~UiImageView() = default;

int UiImageView::SetImagePath(std::wstring path, std::unique_ptr<Gdiplus::Image> decoded) {
  round_percent_ = false;
  image_path_ = std::move(path);
  rotation_ = 0;
  scale_ = 0;
  cache_.reset();
  if (decoded)
    image_ = std::move(decoded);
  else
    image_.reset(Gdiplus::Image::FromFile(image_path_.c_str()));
  int frames = 0;
  // A file that does not decode leaves image_ null. The width and height then read 0, Paint draws
  // nothing and 0 frames are reported.
  if (image_ && image_->GetLastStatus() == Gdiplus::Ok) {
    frames = FrameCount(image_.get());
    // The orientation is applied to the decoded image itself, so the reported size and every later
    // cache are upright.
    image_view::ApplyOrientation(image_.get(), image_view::ReadExifOrientation(image_.get()));
  } else {
    image_.reset();
  }
  Invalidate();
  return frames;
}

int UiImageView::GetImageWidth() const { return image_ ? static_cast<int>(image_->GetWidth()) : 0; }
int UiImageView::GetImageHeight() const { return image_ ? static_cast<int>(image_->GetHeight()) : 0; }

void UiImageView::Zoom(bool out) {
  if (scale_ <= 0)
    return;  // not fitted yet: there is no scale to step from
  const double next = image_view::ZoomScale(scale_, out, &round_percent_);
  // When ZoomScale returns the same scale, the cache is kept and no repaint is asked for.
  if (next == scale_)
    return;
  cache_.reset();
  scale_ = next;
  Invalidate();
}

void UiImageView::ResetScale() {
  cache_.reset();
  scale_ = 1.0;
  Invalidate();
}

void UiImageView::Rotate() {
  offset_x_ = offset_y_ = 0;
  cache_.reset();
  // Adding 450 is the same as adding 90, since 450 is 360 + 90. Example: 270 gives 720 % 360 = 0.
  rotation_ = (rotation_ + 450) % 360;
  Invalidate();
}

void UiImageView::Pan(int dx, int dy) {
  offset_x_ += dx;
  offset_y_ += dy;
  Invalidate();
}

void UiImageView::BuildCache() {
  // The size is truncated but kept at least 1 pixel. Example: 4000 pixels at scale 0.1234 gives
  // 493.
  const int width = std::max(1, static_cast<int>(GetImageWidth() * scale_));
  const int height = std::max(1, static_cast<int>(GetImageHeight() * scale_));
  std::unique_ptr<Gdiplus::Bitmap> scaled = image_view::ScalePicture(image_.get(), width, height);
  if (!scaled)
    return;
  // rotation_ / 90 gives 0 to 3, which are GDI+'s no-flip turns of 0, 90, 180 and 270 degrees.
  // Turning after scaling works on the smaller bitmap. At 90 and 270 the cache's width and height
  // swap.
  scaled->RotateFlip(static_cast<Gdiplus::RotateFlipType>(rotation_ / 90));
  auto cache = std::make_unique<image_view::PictureDib>(
      scaled.get(), image_view::IsOpaqueFormat(image_->GetPixelFormat()));
  if (cache->IsValid())
    cache_ = std::move(cache);
}

void UiImageView::Paint(HDC dc, const RECT& paint) {
  const RECT pos = GetPos();
  RECT overlap;
  if (!::IntersectRect(&overlap, &paint, &pos) || !image_ || GetImageWidth() == 0 ||
      GetImageHeight() == 0)
    return;
  const int vw = pos.right - pos.left;
  const int vh = pos.bottom - pos.top;
  if (scale_ <= 0) {
    // The fit needs the control's size, which is only known here, so it is computed at the first
    // paint after a load.
    scale_ = image_view::CalcFitScale(vw, vh, GetImageWidth(), GetImageHeight());
    cache_.reset();
  }
  if (!cache_)
    BuildCache();
  if (!cache_)
    return;  // no memory for the scaled picture
  const int bw = cache_->width();
  const int bh = cache_->height();
  image_view::ClampOffset(&offset_x_, vw, bw);
  image_view::ClampOffset(&offset_y_, vh, bh);
  // The picture is centred in the control; when it is larger, x0 lies left of the control.
  // Example: vw 800 and bw 1200 give x0 = pos.left - 200.
  const int x0 = pos.left + (vw - bw) / 2;
  const int y0 = pos.top + (vh - bh) / 2;
  larger_ = vw < bw || vh < bh;
  shown_rect_.left = std::max<int>(pos.left, x0 + offset_x_);
  shown_rect_.top = std::max<int>(pos.top, y0 + offset_y_);
  shown_rect_.right = std::min<int>(shown_rect_.left + bw, pos.right);
  shown_rect_.bottom = std::min<int>(shown_rect_.top + bh, pos.bottom);

  const int left = shown_rect_.left, top = shown_rect_.top;
  const int width = shown_rect_.right - left, height = shown_rect_.bottom - top;
  // Example: vw 800, bw 1200, offset 0 gives left = pos.left, width 800 and source x 200. That is
  // the middle 800 columns of the cache.
  cache_->Draw(dc, left, top, width, height, left - x0 + offset_x_, top - y0 + offset_y_);
}
