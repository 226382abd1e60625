// The in-place text box of the screenshot canvas's text tool: a rich edit framed by a dotted
// rectangle on white. Clicking elsewhere inside the box keeps the focus, so typing goes on.
#ifndef UIKIT_CAPTURE_TEXT_EDIT_H_
#define UIKIT_CAPTURE_TEXT_EDIT_H_

#include <windows.h>

#include "base/win/scoped_gdi_object.h"
#include "ui/control/rich_edit.h"

class CCaptureTextEdit : public ui::RichEdit {
 public:
  // |box| in client coordinates, already normalised.
  explicit CCaptureTextEdit(const RECT& box);

  const RECT& GetBoxRect() const { return box_; }
  void SetFrameColor(COLORREF color) { frame_color_ = color; }

  // The dotted frame on white, 3 pixels around the box. Painting a control stops at its own
  // rectangle, so the canvas under the box paints it too, which is how it shows.
  void PaintFrame(HDC dc);

  void HandleEvent(ui::EventArgs* event) override;
  void Paint(HDC dc, const RECT& paint) override;

 private:
  RECT box_;
  velt::ScopedBrush white_brush_;
  COLORREF frame_color_ = 0x1300E6;
};

#endif  // UIKIT_CAPTURE_TEXT_EDIT_H_
