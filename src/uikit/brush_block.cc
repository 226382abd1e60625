/*
 * Brush-size option of the palette: three widths are read from the skin's attributes and every
 * other attribute goes to the option base. Painting draws the base option first, then an
 * anti-aliased dot of the paint width centred in the control.
 */
#include "uikit/brush_block.h"

#include <cwchar>

#include "ui/utils/gdiplus_include.h"

namespace {

constexpr Gdiplus::ARGB kDotColor = 0xFFD8E1EB;

}  // namespace

CBrushBlock::CBrushBlock() = default;
CBrushBlock::~CBrushBlock() = default;

void CBrushBlock::SetAttribute(const std::wstring& name, const std::wstring& value) {
  // _wtoi turns a value that is not a number into 0.
  if (name == L"brush_width")
    brush_width_ = _wtoi(value.c_str());
  else if (name == L"brush_width2")
    brush_width2_ = _wtoi(value.c_str());
  else if (name == L"brush_paint_width")
    paint_width_ = _wtoi(value.c_str());
  else
    ui::OptionTemplate<ui::Control>::SetAttribute(name, value);
}

void CBrushBlock::Paint(HDC dc, const RECT& paint) {
  ui::OptionTemplate<ui::Control>::Paint(dc, paint);
  // The brush is made on the first paint and reused afterwards.
  if (!dot_brush_)
    dot_brush_ = std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(kDotColor));
  const RECT rect = GetPos();
  // The blocks are square: one offset centres the dot both ways.
  const int d = (rect.right - rect.left - paint_width_) / 2;
  Gdiplus::Graphics graphics(dc);
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  graphics.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
  graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);
  graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHighQuality);
  graphics.FillEllipse(dot_brush_.get(), rect.left + d, rect.top + d, paint_width_, paint_width_);
}
