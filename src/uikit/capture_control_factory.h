#ifndef UIKIT_CAPTURE_CONTROL_FACTORY_H_
#define UIKIT_CAPTURE_CONTROL_FACTORY_H_

#include <string>

namespace ui {
class Control;
}

// The screenshot skins' own elements: "CaptureEdit", "ColorBlock" and "BrushBlock"; null for
// any other name.
ui::Control* CreateCaptureControl(const std::wstring& name);

#endif  // UIKIT_CAPTURE_CONTROL_FACTORY_H_
