#ifndef UI_DEMO_DEMO_WINDOW_H_
#define UI_DEMO_DEMO_WINDOW_H_

#include <string>

#include "ui/core/window_impl_base.h"

namespace ui_demo {

// The framework's demo window: built from "demo/demo.xml", it reacts to its buttons, check
// boxes and options by updating its status line.
class DemoWindow : public ui::WindowImplBase {
 public:
  static const wchar_t kClassName[];

  DemoWindow() = default;

  std::wstring GetWindowClassName() const override { return kClassName; }
  std::wstring GetSkinFolder() override { return L"demo"; }
  std::wstring GetSkinFile() override { return L"demo.xml"; }
  void InitWindow() override;

 private:
  bool OnHello(ui::EventArgs* event);
  bool OnReset(ui::EventArgs* event);
  bool OnSelectionChanged(ui::EventArgs* event);
  void SetStatus(const std::wstring& text);

  int hello_count_ = 0;
};

}  // namespace ui_demo

#endif  // UI_DEMO_DEMO_WINDOW_H_
