// Painting of ui::Control: the layer order, colours, borders and image drawing.
#include <algorithm>

#include "ui/core/control.h"
#include "ui/core/global_resources.h"
#include "ui/core/painter.h"
#include "ui/core/window.h"
#include "ui/utils/dib_info.h"
#include "ui/utils/gdiplus_include.h"
#include "base/win/scoped_gdi_object.h"
#include "base/win/scoped_hdc.h"
#include "base/win/scoped_select_object.h"

namespace ui {

namespace {

// Restores a device context's window origin at scope end.
class ScopedWindowOrigin {
 public:
  // OffsetWindowOrgEx moves the origin by the offset and stores the previous origin in old_, which
  // the destructor puts back.
  ScopedWindowOrigin(HDC dc, POINT offset) : dc_(dc) {
    ::OffsetWindowOrgEx(dc_, offset.x, offset.y, &old_);
  }
  ScopedWindowOrigin(const ScopedWindowOrigin&) = delete;
  ScopedWindowOrigin& operator=(const ScopedWindowOrigin&) = delete;
  ~ScopedWindowOrigin() { ::SetWindowOrgEx(dc_, old_.x, old_.y, nullptr); }

 private:
  HDC dc_;
  POINT old_ = {0, 0};
};

// Intersects the clip with a rounded rectangle and puts the saved clip back at scope end.
class ScopedRoundClip {
 public:
  ScopedRoundClip(HDC dc, const RECT& rect, SIZE round) : dc_(dc) {
    POINT origin = {0, 0};
    ::GetWindowOrgEx(dc, &origin);
    // Clip regions are in device units, so the rect is moved by the window origin: with an origin
    // of (10, 0), a left edge of 30 becomes 20.
    RECT device = rect;
    ::OffsetRect(&device, -origin.x, -origin.y);
    saved_.Reset(::CreateRectRgn(0, 0, 0, 0));
    // GetClipRgn returns 1 only when the DC has a clip region. With none, the destructor removes
    // the clip again instead of selecting the saved one.
    has_saved_ = ::GetClipRgn(dc, saved_.Get()) == 1;
    velt::ScopedRegion round_region(::CreateRoundRectRgn(device.left, device.top, device.right + 1,
                                                   device.bottom + 1, round.cx, round.cy));
    ::ExtSelectClipRgn(dc, round_region.Get(), RGN_AND);
  }
  ScopedRoundClip(const ScopedRoundClip&) = delete;
  ScopedRoundClip& operator=(const ScopedRoundClip&) = delete;
  ~ScopedRoundClip() { ::SelectClipRgn(dc_, has_saved_ ? saved_.Get() : nullptr); }

 private:
  HDC dc_;
  velt::ScopedRegion saved_;
  bool has_saved_ = false;
};

// Sets the window's layered-painting flag for the scope.
class ScopedLayeredPainting {
 public:
  explicit ScopedLayeredPainting(Window* window) : window_(window) {
    if (window_) {
      // The previous flag is saved, so nested scopes each put back what they found.
      old_ = window_->IsLayeredPainting();
      window_->SetLayeredPainting(true);
    }
  }
  ScopedLayeredPainting(const ScopedLayeredPainting&) = delete;
  ScopedLayeredPainting& operator=(const ScopedLayeredPainting&) = delete;
  ~ScopedLayeredPainting() {
    if (window_)
      window_->SetLayeredPainting(old_);
  }

 private:
  Window* window_;
  bool old_ = false;
};

// The part of |rect| (logical units of |dc|) inside |dc|'s clip; all of it when the clip cannot
// be read or leaves nothing.
RECT VisiblePart(HDC dc, const RECT& rect) {
  RECT visible = {};
  RECT part = {};
  // The whole rect is returned when GetClipBox fails or its box misses the rect.
  if (::GetClipBox(dc, &visible) == ERROR || !::IntersectRect(&part, &rect, &visible))
    return rect;
  return part;
}

}  // namespace

void Control::AlphaPaint(HDC dc, const RECT& paint) {
  // A fully transparent control, or one outside the area being painted, draws nothing.
  if (alpha_ == 0)
    return;
  RECT overlap = {};
  if (!::IntersectRect(&overlap, &paint, &rect_))
    return;
  ScopedClip clip;
  clip.Clip(dc, rect_);
  // round_clip is declared after clip, so it is destroyed first and the clips are removed in
  // reverse order.
  std::unique_ptr<ScopedRoundClip> round_clip;
  if (border_round_.cx > 0 || border_round_.cy > 0)
    round_clip = std::make_unique<ScopedRoundClip>(dc, rect_, border_round_);

  // An opaque control paints straight into the target, with its render offset applied to the
  // origin.
  if (alpha_ == 255) {
    ScopedWindowOrigin origin(dc, render_offset_);
    Paint(dc, paint);
    return;
  }

  // Only the part the target's clip lets through is drawn and blended: the rest would be clipped
  // away anyway, and a bitmap of a whole large control could cost far more than the window's
  // own surface.
  const RECT part = VisiblePart(dc, rect_);
  const int width = part.right - part.left;
  const int height = part.bottom - part.top;
  // The bitmap covers only the visible part: a part of {100, 50, 300, 150} gives a 200 by 100
  // bitmap.
  BITMAPINFO info = Dib32Info(width, height);
  void* bits = nullptr;
  velt::ScopedBitmap bitmap(::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  velt::ScopedCreateDC memory_dc = velt::CreateCompatibleDC(dc);
  if (!bitmap || !memory_dc.Get())
    return;
  {
    velt::ScopedSelectObject select(memory_dc.Get(), bitmap.Get());
    POINT target_origin = {0, 0};
    ::GetWindowOrgEx(dc, &target_origin);
    ::SetWindowOrgEx(memory_dc.Get(), target_origin.x + render_offset_.x + part.left,
                     target_origin.y + render_offset_.y + part.top, nullptr);
    {
      // The window is flagged as layered-painting only while the control paints into the bitmap,
      // and the old flag is restored before blending.
      ScopedLayeredPainting layered(window_);
      Paint(memory_dc.Get(), rect_);
    }
    ::SetWindowOrgEx(memory_dc.Get(), 0, 0, nullptr);
    // AC_SRC_ALPHA blends using the bitmap's own per-pixel alpha, scaled by alpha_ as the constant
    // alpha.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, static_cast<BYTE>(std::clamp(alpha_, 0, 255)),
                           AC_SRC_ALPHA};
    ::AlphaBlend(dc, part.left, part.top, width, height, memory_dc.Get(), 0, 0, width, height,
                 blend);
  }
}

void Control::Paint(HDC dc, const RECT& paint) {
  // paint_rect_ holds the invalid part of the control, and the later layers draw within it.
  // Nothing is drawn when the area misses the control.
  if (!::IntersectRect(&paint_rect_, &paint, &rect_))
    return;
  // Layers are drawn from back to front: background colour, background image, state colour, state
  // images, text and then border.
  PaintBkColor(dc);
  PaintBkImage(dc);
  PaintStateColor(dc);
  PaintStateImage(dc);
  PaintText(dc);
  PaintBorder(dc);
}

void Control::PaintBkColor(HDC dc) {
  if (bk_color_.empty())
    return;
  const DWORD color = GlobalResources::GetTextColor(bk_color_);
  // A colour of 0 from GetTextColor draws nothing.
  if (color == 0)
    return;
  // An opaque colour only needs the invalid part; a translucent one covers the whole control.
  if ((color >> 24) == 0xFF)
    Painter::DrawColor(dc, paint_rect_, color, 255);
  else
    Painter::DrawColor(dc, rect_, color, 255);
}

void Control::PaintBkImage(HDC dc) {
  DrawImage(dc, bk_image_);
}

void Control::PaintStateColor(HDC dc) {
  state_colors_.Paint(dc, paint_rect_, state_);
}

void Control::PaintStateImage(HDC dc) {
  state_images_.Paint(dc, kStateImageBk, state_);
  state_images_.Paint(dc, kStateImageFore, state_);
}

void Control::PaintBorder(HDC dc) {
  if (border_color_.empty())
    return;
  const DWORD color = GlobalResources::GetTextColor(border_color_);
  if (color == 0)
    return;
  const RECT& sides = side_border_sizes_;
  // When no side has a positive size, one rectangle of border_size_ is stroked around the control.
  if (sides.left <= 0 && sides.top <= 0 && sides.right <= 0 && sides.bottom <= 0) {
    const int n = border_size_;
    if (n <= 0)
      return;
    // The pen is centred on its path, so the path is inset by half the width. For n = 3 and a rect
    // of {0, 0, 100, 40}: half = 1 and odd = 1, which gives x = 1, y = 1, width 97 and height 37.
    const int half = n / 2;
    const int odd = n % 2;
    const int x = rect_.left + half;
    const int y = rect_.top + half;
    const int width = rect_.right - half - odd - x;
    const int height = rect_.bottom - half - odd - y;
    Gdiplus::Graphics graphics(dc);
    Gdiplus::Pen pen(Gdiplus::Color(color), static_cast<Gdiplus::REAL>(n));
    graphics.DrawRectangle(&pen, x, y, width, height);
    return;
  }
  if (sides.left > 0) {
    const int s = sides.left;
    // Each side's line is centred inside the control: a left size of 4 draws at left + 2, and a
    // right size of 3 draws at right - 2. A 1-pixel line ends one pixel short.
    const int x = rect_.left + s / 2;
    Painter::DrawLine(dc, RECT{x, rect_.top, x, s == 1 ? rect_.bottom - 1 : rect_.bottom}, s,
                      color);
  }
  if (sides.top > 0) {
    const int s = sides.top;
    const int y = rect_.top + s / 2;
    Painter::DrawLine(dc, RECT{rect_.left, y, s == 1 ? rect_.right - 1 : rect_.right, y}, s,
                      color);
  }
  if (sides.right > 0) {
    const int s = sides.right;
    const int x = rect_.right - (s + 1) / 2;
    Painter::DrawLine(dc, RECT{x, rect_.top, x, s == 1 ? rect_.bottom - 1 : rect_.bottom}, s,
                      color);
  }
  if (sides.bottom > 0) {
    const int s = sides.bottom;
    const int y = rect_.bottom - (s + 1) / 2;
    Painter::DrawLine(dc, RECT{rect_.left, y, s == 1 ? rect_.right - 1 : rect_.right, y}, s,
                      color);
  }
}

bool Control::DrawImage(HDC dc, Image& image, const std::wstring& modify, int fade) {
  if (image.file.empty())
    return false;
  GetImage(image);
  // When the image can't be resolved, its cache and playback state are reset.
  if (!image.image_info) {
    image.ClearCache();
    image.current_frame = 0;
    image.playing = false;
    return false;
  }
  // The modify string is parsed into a copy, so the image's stored attributes stay unchanged.
  ImageAttribute attribute = image;
  if (!modify.empty())
    attribute.Parse(modify);
  RECT dest = rect_;
  // A dest set in the attributes is relative to the control's top-left corner.
  if (ImageAttribute::IsRectSet(attribute.dest)) {
    dest = attribute.dest;
    ::OffsetRect(&dest, rect_.left, rect_.top);
  }
  const ImageInfo& info = *image.image_info;
  RECT source = attribute.source;
  if (!ImageAttribute::IsRectSet(source))
    source = RECT{0, 0, info.width, info.height};
  // When the background image has two or more frames and isn't playing, this draw starts playback
  // and returns true without drawing. PlayGif's Invalidate brings the next paint.
  if (gif_autoplay_ && bk_image_.image_info && bk_image_.image_info->GetFrameCount() >= 2 &&
      !bk_image_.playing) {
    PlayGif();
    return true;
  }
  // A fade of -1 means the attribute's fade is used, and the result is clamped to 0–255, so 300
  // draws at 255.
  const int use_fade = fade == -1 ? attribute.fade : fade;
  const bool layered = window_ ? window_->IsLayeredPainting() : false;
  Painter::DrawImage(dc, layered, paint_rect_, info.GetFrame(image.current_frame), info.alpha,
                     dest, source, attribute.corner, static_cast<BYTE>(std::clamp(use_fade, 0, 255)),
                     attribute.xtiled, attribute.ytiled);
  return true;
}

}  // namespace ui
