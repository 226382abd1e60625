/*
 * Builds the palette's skin and wires its swatches and brush blocks, so the chosen colour and
 * brush widths land in members that the getters hand to the canvas. LoadSkin has to run first.
 * InitBlocks comes after the palette is in a window, because every control it needs is found
 * through that window.
 */
#include "uikit/color_palette.h"

#include "base/util/string_util.h"
#include "ui/control/slider.h"
#include "ui/core/skin_builder.h"
#include "ui/core/window.h"
#include "uikit/brush_block.h"
#include "uikit/color_block.h"

namespace {

constexpr int kSwatchCount = 9;
constexpr int kBrushCount = 3;
constexpr double kInitialBlurLevel = 5;

}  // namespace

CColorPalette::CColorPalette() {
  SetFixedWidth(ui::kSizeAuto);
  SetFixedHeight(ui::kSizeAuto);
}

bool CColorPalette::LoadSkin(const ui::CreateControlCallback& factory, bool visible) {
  ui::SkinBuilder builder;
  root_ = builder.Create(kSkinFile, factory);
  if (root_ == nullptr)
    return false;
  root_->SetVisibleAnimated(visible);
  return Add(root_);
}

// Does nothing until the palette has a window. Missing swatches or brushes are skipped. Only
// swatch 1 is selected here, and its colour becomes the current one. The brush widths keep their
// starting 1 and 10 until a brush block is picked.
void CColorPalette::InitBlocks() {
  ui::Window* window = GetWindow();
  if (window == nullptr)
    return;
  select_color_ = window->FindControl(L"select_color");
  for (int i = 1; i <= kSwatchCount; ++i) {
    auto* swatch = dynamic_cast<CColorBlock*>(window->FindControl(velt::StringPrintfW(L"color%d", i)));
    if (swatch == nullptr)
      continue;
    swatch->AttachSelect(BindWeak(&CColorPalette::OnColorSelect, this));
    if (i == 1) {
      color_ = swatch->GetColor();
      swatch->SetSelected(true, false);
    }
  }
  for (int i = 1; i <= kBrushCount; ++i) {
    if (ui::Control* brush = window->FindControl(velt::StringPrintfW(L"brush%d", i)))
      brush->AttachSelect(BindWeak(&CColorPalette::OnBrushSelect, this));
  }
  if (auto* range = dynamic_cast<ui::Slider*>(window->FindControl(L"range"))) {
    range->SetValue(kInitialBlurLevel);
    range->Invalidate();
  }
}

// Reads the slider live on each call and truncates its value, so 5.9 gives 5. It returns 1 when
// there is no window or no "range" slider.
int CColorPalette::GetBlurLevel() const {
  ui::Window* window = GetWindow();
  auto* range = window ? dynamic_cast<ui::Slider*>(window->FindControl(L"range")) : nullptr;
  return range ? static_cast<int>(range->GetValue()) : 1;
}

bool CColorPalette::OnColorSelect(ui::EventArgs* event) {
  auto* swatch = dynamic_cast<CColorBlock*>(event->sender);
  // Only a CColorBlock whose name starts with "color" changes the current colour; any other sender
  // is ignored but still reported as handled.
  if (swatch != nullptr && swatch->GetName().compare(0, 5, L"color") == 0)
    color_ = swatch->GetColor();
  return true;
}

bool CColorPalette::OnBrushSelect(ui::EventArgs* event) {
  auto* brush = dynamic_cast<CBrushBlock*>(event->sender);
  // Both widths come from the same picked block, so the pair always changes together.
  if (brush != nullptr && brush->GetName().compare(0, 5, L"brush") == 0) {
    brush_width_ = brush->GetBrushWidth();
    brush_width2_ = brush->GetBrushWidth2();
  }
  return true;
}
