/*
 * A rich edit that paints its own dotted frame and drops focus-loss events whose mouse point lies
 * inside its box, so the base edit never sees them.
 */
#include "uikit/capture_text_edit.h"

#include "base/win/scoped_select_object.h"

CCaptureTextEdit::CCaptureTextEdit(const RECT& box)
    : box_(box), white_brush_(::CreateSolidBrush(0xFFFFFF)) {}

void CCaptureTextEdit::HandleEvent(ui::EventArgs* event) {
  // A focus loss caused by a click outside the box ends the typing; one inside does not.
  if (event->type == ui::EventType::KillFocus) {
    const POINT p = event->mouse_point;
    if (p.x < box_.left || p.x > box_.right || p.y < box_.top || p.y > box_.bottom)
      return;
  }
  ui::RichEdit::HandleEvent(event);
}

void CCaptureTextEdit::PaintFrame(HDC dc) {
  velt::ScopedPen dotted(::CreatePen(PS_DOT, 1, frame_color_));
  velt::ScopedSelectObject pen(dc, dotted.Get());
  velt::ScopedSelectObject brush(dc, white_brush_.Get());
  ::Rectangle(dc, box_.left - 3, box_.top - 3, box_.right + 3, box_.bottom + 3);
}

void CCaptureTextEdit::Paint(HDC dc, const RECT& paint) {
  PaintFrame(dc);
  ui::RichEdit::Paint(dc, paint);
}
