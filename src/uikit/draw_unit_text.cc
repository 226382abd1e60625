/*
 * A text annotation. While being placed it shows as a dotted frame in the text colour; once
 * committed it shows the typed text wrapped inside its box. Either way the DC's background mode is
 * set to transparent and then put back.
 */
#include <cmath>

#include "base/win/scoped_gdi_object.h"
#include "base/win/scoped_select_object.h"
#include "uikit/draw_unit.h"

void DrawUnitText::Draw(HDC dc, HBITMAP, bool) {
  const int old_mode = ::SetBkMode(dc, TRANSPARENT);
  if (committed)
    DrawCommitted(dc);
  else
    DrawPlacing(dc);
  ::SetBkMode(dc, old_mode);
}

void DrawUnitText::DrawCommitted(HDC dc) {
  const COLORREF old_color = ::SetTextColor(dc, text_color);
  // A negative height asks for character height in pixels; size × 1.33333 turns points into pixels
  // at 96 DPI, so 18 becomes 24.
  velt::ScopedFont font(::CreateFontW(
      -static_cast<int>(std::lround(size * 1.33333)), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL,
      italic, underline, FALSE, DEFAULT_CHARSET, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS,
      DRAFT_QUALITY, FF_SWISS, L"arial"));
  {
    velt::ScopedSelectObject selected(dc, font.Get());
    // The text wraps within start to end, as an edit control would lay it out.
    RECT box{start.x, start.y, end.x, end.y};
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
                DT_EDITCONTROL | DT_WORDBREAK);
  }
  ::SetTextColor(dc, old_color);
}

void DrawUnitText::DrawPlacing(HDC dc) {
  velt::ScopedPen dotted(::CreatePen(PS_DOT, 1, text_color));
  velt::ScopedSelectObject pen(dc, dotted.Get());
  // The null brush keeps the frame hollow, so the screenshot stays visible under it.
  velt::ScopedSelectObject brush(dc, ::GetStockObject(NULL_BRUSH));
  ::Rectangle(dc, start.x, start.y, end.x, end.y);
}
