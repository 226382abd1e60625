#ifndef APP_WINDOW_HOT_KEY_CTRL_WND_H_
#define APP_WINDOW_HOT_KEY_CTRL_WND_H_

#include <windows.h>

#include <string>

#include "base/callback/weak_callback.h"
#include "ui/core/window.h"

class HotKeyControl;

// The system hot-key edit control ("msctls_hotkey32", superclassed) put over a HotKeyControl in
// a small popup while a combination is typed. Losing the focus hands the code to the control and
// closes the editor; the mouse wheel closes it and scrolls the window below. The editor deletes
// itself after its final message.
class HotKeyCtrlWnd : public ui::Window, public virtual velt::SupportWeakCallback {
 public:
  HotKeyCtrlWnd() = default;

  // Opens the editor over |control|, sized to the control's text area and font. False when the
  // native window could not be made: the caller deletes the object then.
  bool Init(HotKeyControl* control);
  // The control is going away: the editor reports to nobody from now on.
  void DetachOwner() { owner_ = nullptr; }

  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  std::wstring GetWindowClassName() const override { return L"HotKeyCtrlWnd"; }
  std::wstring GetSuperClassName() const override { return HOTKEY_CLASSW; }
  void OnFinalMessage(HWND hwnd) override;

  // The editor rectangle (screen) for a control at |control_screen| with |padding| and a font of
  // |font_height|: the text area, 3 px wider on the left, centred on the font's height + 5.
  static RECT EditorRect(RECT control_screen, const RECT& padding, int font_height);

 private:
  HotKeyControl* owner_ = nullptr;
  bool initialized_ = false;
};

#endif  // APP_WINDOW_HOT_KEY_CTRL_WND_H_
