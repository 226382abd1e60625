#include "ui/control/control_factory.h"

#include "ui/control/progress.h"
#include "ui/control/rich_edit.h"
#include "ui/control/scroll_bar.h"
#include "ui/control/slider.h"

namespace ui {

Control* CreateListAndEditControl(const std::wstring& name) {
  if (name == L"Progress") return new Progress();
  if (name == L"Slider") return new Slider();
  if (name == L"ScrollBar") return new ScrollBar();
  if (name == L"RichEdit") return new RichEdit();
  return nullptr;
}

}  // namespace ui
