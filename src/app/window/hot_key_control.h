#ifndef APP_WINDOW_HOT_KEY_CONTROL_H_
#define APP_WINDOW_HOT_KEY_CONTROL_H_

#include <windows.h>

#include <string>

#include "base/callback/weak_callback.h"
#include "ui/control/label.h"
#include "ui/core/image.h"

class HotKeyCtrlWnd;

// The settings window's hot-key field: shows a combination as text ("无" for none) and, when
// clicked, opens the system's hot-key edit control over itself to take a new one; leaving the
// editor keeps what was typed. UI thread only.
class HotKeyControl : public ui::LabelTemplate<ui::Control>, public virtual velt::SupportWeakCallback {
 public:
  static constexpr wchar_t kNoHotKeyText[] = L"无";

  HotKeyControl() = default;
  ~HotKeyControl() override;

  void HandleEvent(ui::EventArgs* event) override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void PaintStateImage(HDC dc) override;
  void PaintText(HDC dc) override;

  // Shows |code|'s text and keeps the code; a code without text becomes 0 and "无".
  void SetHotKey(int code);
  int GetHotKey() const { return code_; }
  HotKeyCtrlWnd* editor() const { return editor_; }
  // Called by the editor when it has gone.
  void OnEditorClosed();

 private:
  int code_ = 0;
  HotKeyCtrlWnd* editor_ = nullptr;
  int mouse_state_ = 0;
  ui::Image normal_image_;
  ui::Image hot_image_;
  ui::Image focused_image_;
  ui::Image disabled_image_;
};

#endif  // APP_WINDOW_HOT_KEY_CONTROL_H_
