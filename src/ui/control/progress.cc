/*
 * Keeps a value between a minimum and a maximum and paints the filled part as a colour, an image
 * or both. Setters store the value and repaint, and SetValue clamps the value into the range. The
 * markup "value" is stored unclamped, because attributes arrive in any order. Painting first calls
 * Normalize, which writes back a valid range and value, then computes the filled rectangle that
 * the colour fill and the image modifier both use.
 */
#include "ui/control/progress.h"

#include <algorithm>

#include "base/util/string_util.h"
#include "ui/core/global_resources.h"
#include "ui/core/painter.h"
#include "ui/utils/ui_string_util.h"

namespace ui {

namespace {

// Single line, centred horizontally.
constexpr UINT kProgressTextStyle = 0x21;

}  // namespace

Progress::Progress() {
  // The text style and the default fixed height are set here; markup attributes can change them
  // afterwards.
  text_style_ = kProgressTextStyle;
  SetFixedHeight(kDefaultHeight);
}

void Progress::SetHorizontal(bool horizontal) {
  if (horizontal_ == horizontal)
    return;
  horizontal_ = horizontal;
  Invalidate();
}

void Progress::SetStretchForeImage(bool stretch) {
  if (stretch_fore_ == stretch)
    return;
  stretch_fore_ = stretch;
  Invalidate();
}

void Progress::SetMaxValue(int max) {
  max_ = max;
  Invalidate();
}

void Progress::SetMinValue(int min) {
  min_ = min;
  Invalidate();
}

void Progress::SetValue(double value) {
  // Clamps against EffectiveMax: with min 0 and max 100, 150 becomes 100; with min and max both
  // 10, the top is 11.
  value_ = std::clamp(value, static_cast<double>(min_), static_cast<double>(EffectiveMax()));
  Invalidate();
}

void Progress::SetProgressColor(const std::wstring& color) {
  // Leading blanks are removed before the comparison, so " x" and "x" count as the same colour
  // name.
  const std::wstring name = SkipLeadingBlanks(color);
  if (progress_color_ == name)
    return;
  progress_color_ = name;
  Invalidate();
}

void Progress::SetProgressImage(const std::wstring& image) {
  progress_image_.SetImageString(image);
  Invalidate();
}

void Progress::SetAttribute(const std::wstring& name, const std::wstring& value) {
  // Boolean attributes are on only for the exact text "true"; numbers go through _wtoi, so text
  // that is not a number gives 0.
  if (name == L"hor") {
    SetHorizontal(value == L"true");
  } else if (name == L"isstretchfore") {
    SetStretchForeImage(value == L"true");
  } else if (name == L"min") {
    SetMinValue(_wtoi(value.c_str()));
  } else if (name == L"max") {
    SetMaxValue(_wtoi(value.c_str()));
  } else if (name == L"value") {
    // Markup order is free ("value" may come before "max"): stored as written, normalised when
    // painted.
    value_ = _wtoi(value.c_str());
    Invalidate();
  } else if (name == L"progresscolor") {
    SetProgressColor(value);
  } else if (name == L"progressimage") {
    SetProgressImage(value);
  } else {
    LabelTemplate<Control>::SetAttribute(name, value);
  }
}

void Progress::Normalize() {
  // Unlike EffectiveMax, this changes the stored maximum: min 5 and max 3 leave max 6.
  if (max_ <= min_)
    max_ = min_ + 1;
  value_ = std::clamp(value_, static_cast<double>(min_), static_cast<double>(max_));
}

RECT Progress::GetProgressRect() {
  const double span = EffectiveMax() - min_;
  const int w = GetWidth();
  const int h = GetHeight();
  // Horizontal fills from the left: width 200, range 0..100 and value 25 give right 50.
  if (horizontal_)
    return RECT{0, 0, static_cast<int>(w * (value_ - min_) / span), h};
  // Vertical fills from the bottom: height 40 and value 25 give top (100-25)*40/100 = 30, so the
  // fill is (0,30,w,40).
  return RECT{0, static_cast<int>((EffectiveMax() - value_) * h / span), w, h};
}

void Progress::PaintStateImage(HDC dc) {
  Normalize();
  const RECT r = GetProgressRect();
  if (!progress_color_.empty()) {
    const DWORD color = GlobalResources::GetTextColor(progress_color_);
    // A name that resolves to colour 0 paints no fill.
    if (color != 0) {
      // rect_ is in window coordinates, while r is relative to the control, so only its width or
      // top offset is applied.
      RECT fill = rect_;
      if (horizontal_)
        fill.right = fill.left + r.right;
      else
        fill.top += r.top;
      Painter::DrawColor(dc, fill, color, 255);
    }
  }
  if (progress_image_.image_string.empty())
    return;
  if (stretch_fore_) {
    // When stretching, the whole image is squeezed into the filled part; otherwise the same
    // rectangle is also the source, so the image is cropped to the filled part rather than scaled.
    image_modifier_ = velt::StringPrintfW(L"dest='%d,%d,%d,%d'", r.left, r.top, r.right, r.bottom);
  } else {
    image_modifier_ =
        velt::StringPrintfW(L"dest='%d,%d,%d,%d' source='%d,%d,%d,%d'", r.left, r.top, r.right,
                            r.bottom, r.left, r.top, r.right, r.bottom);
  }
  DrawImage(dc, progress_image_, image_modifier_);
}

}  // namespace ui
