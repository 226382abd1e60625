/*
 * Turns colour names from the global table into COLORREF values and paints the palette's colour
 * swatches. A swatch fills its rectangle, inset by one pixel, with a solid brush made from its
 * "color" attribute. While it is selected, a hollow brush and a 2-pixel white pen add a frame
 * along its outer edge.
 */
#include "uikit/color_block.h"

#include <cwchar>

#include "base/win/scoped_select_object.h"
#include "ui/core/global_resources.h"

// Skips leading spaces and control characters, then parses the hex digits after the value's first
// character and keeps only the low 24 bits. For "#ff2600", n = 0xff2600, giving R 0xff, G 0x26, B
// 0. With "#ffff2600" the extra alpha byte falls above bit 23 and is masked away. A value shorter
// than two characters gives 0.
COLORREF ColorFromGlobalName(const std::wstring& name) {
  size_t first = 0;
  while (first < name.size() && name[first] <= L' ')
    ++first;
  const std::wstring value = ui::GlobalResources::GetColorString(name.substr(first));
  if (value.size() < 2)
    return 0;
  const unsigned long n = std::wcstoul(value.c_str() + 1, nullptr, 16);
  return RGB((n >> 16) & 0xFF, (n >> 8) & 0xFF, n & 0xFF);
}

CColorBlock::CColorBlock() {
  LOGBRUSH hollow = {BS_NULL, 0, 0};
  hollow_brush_.Reset(::CreateBrushIndirect(&hollow));
  frame_pen_.Reset(::CreatePen(PS_SOLID, 2, 0xFFFFFF));
}

void CColorBlock::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name != L"color") {
    ui::OptionTemplate<ui::Control>::SetAttribute(name, value);
    return;
  }
  color_ = ColorFromGlobalName(value);
  // Each "color" attribute builds a new brush; Reset replaces the one before.
  color_brush_.Reset(::CreateSolidBrush(color_));
  Invalidate();
}

void CColorBlock::Paint(HDC dc, const RECT& paint) {
  ui::OptionTemplate<ui::Control>::Paint(dc, paint);
  const RECT rect = GetPos();
  if (color_brush_) {
    RECT inner = rect;
    ::InflateRect(&inner, -1, -1);
    ::FillRect(dc, &inner, color_brush_.Get());
  }
  if (IsSelected()) {
    // The hollow brush keeps Rectangle from painting over the fill, so only the white frame is
    // drawn.
    velt::ScopedSelectObject brush(dc, hollow_brush_.Get());
    velt::ScopedSelectObject pen(dc, frame_pen_.Get());
    ::Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
  }
}
