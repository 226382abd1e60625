/*
 * Maps a skin element name to a new control of the matching class by exact, case-sensitive
 * comparison.
 */
#include "uikit/capture_control_factory.h"

#include "uikit/brush_block.h"
#include "uikit/capture_edit.h"
#include "uikit/color_block.h"

ui::Control* CreateCaptureControl(const std::wstring& name) {
  if (name == L"CaptureEdit")
    return new CCaptureEdit();
  if (name == L"ColorBlock")
    return new CColorBlock();
  if (name == L"BrushBlock")
    return new CBrushBlock();
  return nullptr;
}
