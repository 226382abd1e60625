// The picture of the viewer: fitted to the control at the first paint, zoomed in steps of 0.1,
// turned by quarter turns, and panned by the window when it is larger than the control. The
// scaled and turned picture is kept, so panning only moves the part that is copied.
#ifndef UIKIT_IMAGE_VIEW_UI_IMAGE_VIEW_H_
#define UIKIT_IMAGE_VIEW_UI_IMAGE_VIEW_H_

#include <windows.h>

#include <memory>
#include <string>

#include "ui/core/control.h"
#include "ui/utils/gdiplus_include.h"

namespace image_view {
class PictureDib;
}

class UiImageView : public ui::Control {
 public:
  UiImageView();
  ~UiImageView() override;

  // Loads the picture (upright by its EXIF orientation), fits it at the next paint; returns its
  // number of animation frames (0 when the format has none). |decoded|, when given, is the file
  // already loaded by the caller, so a large picture is decoded once.
  int SetImagePath(std::wstring path, std::unique_ptr<Gdiplus::Image> decoded = nullptr);
  // One zoom step.
  void Zoom(bool out);
  // Actual size.
  void ResetScale();
  // A quarter turn clockwise; the pan starts over.
  void Rotate();
  // Moves the visible part of a larger picture by (dx, dy) pixels of the scaled picture.
  void Pan(int dx, int dy);

  void Paint(HDC dc, const RECT& paint) override;

  int GetImageWidth() const;
  int GetImageHeight() const;
  double GetScale() const { return scale_; }
  int GetRotation() const { return rotation_; }
  bool IsRoundPercent() const { return round_percent_; }
  bool IsLarger() const { return larger_; }
  const RECT& GetShownRect() const { return shown_rect_; }
  int GetOffsetX() const { return offset_x_; }
  int GetOffsetY() const { return offset_y_; }
  const std::wstring& GetImagePath() const { return image_path_; }

 private:
  void BuildCache();

  int rotation_ = 0;
  // 0 or less: fit at the next paint. Held as double; steps of 0.1 in float drift.
  double scale_ = 0;
  std::wstring image_path_;
  std::unique_ptr<Gdiplus::Image> image_;
  // |image_| scaled and turned, kept for painting and panning until the scale or turn changes.
  std::unique_ptr<image_view::PictureDib> cache_;
  RECT shown_rect_ = {0, 0, 0, 0};
  bool larger_ = false;
  int offset_x_ = 0;
  int offset_y_ = 0;
  bool round_percent_ = false;
};

#endif  // UIKIT_IMAGE_VIEW_UI_IMAGE_VIEW_H_
