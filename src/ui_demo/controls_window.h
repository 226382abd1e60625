#ifndef UI_DEMO_CONTROLS_WINDOW_H_
#define UI_DEMO_CONTROLS_WINDOW_H_

#include <string>

#include "ui/core/window_impl_base.h"

namespace ui_demo {

// The demo's second page, built from "demo/controls.xml": a list box, a tree view, rich edits,
// a combo box, a progress bar, a slider, a tab box and a popup menu, each reporting what it does
// in the status line.
class ControlsWindow : public ui::WindowImplBase {
 public:
  static const wchar_t kClassName[];

  ControlsWindow() = default;

  std::wstring GetWindowClassName() const override { return kClassName; }
  std::wstring GetSkinFolder() override { return L"demo"; }
  std::wstring GetSkinFile() override { return L"controls.xml"; }
  void InitWindow() override;

 private:
  void FillTree();
  void FillCombo();
  void BindTabs();
  bool OnMenuButton(ui::EventArgs* event);
  void SetStatus(const std::wstring& text);
};

}  // namespace ui_demo

#endif  // UI_DEMO_CONTROLS_WINDOW_H_
