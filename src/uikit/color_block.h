#ifndef UIKIT_COLOR_BLOCK_H_
#define UIKIT_COLOR_BLOCK_H_

#include <windows.h>

#include "base/win/scoped_gdi_object.h"
#include "ui/control/option.h"

// A colour swatch of the palette: an option filled with its colour, framed in white while
// selected. Its "color" attribute names a colour of the global table.
class CColorBlock : public ui::OptionTemplate<ui::Control> {
 public:
  CColorBlock();

  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void Paint(HDC dc, const RECT& paint) override;

  COLORREF GetColor() const { return color_; }

 private:
  velt::ScopedBrush color_brush_;
  velt::ScopedBrush hollow_brush_;
  velt::ScopedPen frame_pen_;
  COLORREF color_ = 0;
};

// The RGB of a global colour name ("#ff2600" or "#ffff2600": an alpha byte is ignored); 0 for
// a name without a value.
COLORREF ColorFromGlobalName(const std::wstring& name);

#endif  // UIKIT_COLOR_BLOCK_H_
