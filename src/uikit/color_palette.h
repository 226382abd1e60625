// The second row of the screenshot tool bar: three brush sizes and either nine colour swatches
// or, for mosaic and frosted glass, the blur-strength slider. The canvas reads the current
// colour, widths and level whenever a stroke begins. UI thread only.
#ifndef UIKIT_COLOR_PALETTE_H_
#define UIKIT_COLOR_PALETTE_H_

#include <windows.h>

#include "ui/core/box.h"
#include "ui/core/global_resources.h"

class CColorPalette : public ui::Box {
 public:
  static constexpr wchar_t kSkinFile[] = L"capture_image/color_palette.xml";

  // A plain layout, sized by its content.
  CColorPalette();

  // Builds the palette skin with |factory| and appends its root, shown or hidden.
  bool LoadSkin(const ui::CreateControlCallback& factory, bool visible);
  // Once the palette is in a window: wires the swatches and brush blocks and picks the first
  // of each; the slider starts at 5.
  void InitBlocks();

  COLORREF GetColor() const { return color_; }
  int GetBrushWidth() const { return brush_width_; }
  int GetBrushWidth2() const { return brush_width2_; }
  // The slider's value truncated (1 to 10); 1 without a slider.
  int GetBlurLevel() const;
  ui::Control* GetRootControl() const { return root_; }

 private:
  bool OnColorSelect(ui::EventArgs* event);
  bool OnBrushSelect(ui::EventArgs* event);

  ui::Control* root_ = nullptr;          // owned by the box
  ui::Control* select_color_ = nullptr;  // the skin's "select_color", when it has one
  int brush_width_ = 1;
  int brush_width2_ = 10;
  COLORREF color_ = 0;
};

#endif  // UIKIT_COLOR_PALETTE_H_
