#ifndef UIKIT_BRUSH_BLOCK_H_
#define UIKIT_BRUSH_BLOCK_H_

#include <windows.h>

#include <memory>

#include "ui/control/option.h"

namespace Gdiplus {
class SolidBrush;
}

// A brush-size button of the palette: an option showing a round dot of its paint width. It
// carries the pen width of shapes ("brush_width") and of mosaic and frosted-glass strokes
// ("brush_width2").
class CBrushBlock : public ui::OptionTemplate<ui::Control> {
 public:
  CBrushBlock();
  ~CBrushBlock() override;

  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void Paint(HDC dc, const RECT& paint) override;

  int GetBrushWidth() const { return brush_width_; }
  int GetBrushWidth2() const { return brush_width2_; }
  int GetPaintWidth() const { return paint_width_; }

 private:
  int brush_width_ = 0;
  int brush_width2_ = 0;
  int paint_width_ = 0;
  std::unique_ptr<Gdiplus::SolidBrush> dot_brush_;
};

#endif  // UIKIT_BRUSH_BLOCK_H_
