/*
 * Shows a hot-key code as text and, on a click while focused, opens a HotKeyCtrlWnd popup over
 * itself. The editor writes the typed code back through SetHotKey when it loses focus, and clears
 * editor_ through OnEditorClosed when its window is gone. editor_ is set when an editor opens and
 * reset when it reports its end or fails to open.
 */
#include "app/window/hot_key_control.h"

#include "app/window/hot_key_ctrl_wnd.h"
#include "app/window/hot_key_text.h"
#include "ui/core/global_resources.h"
#include "ui/core/painter.h"
#include "ui/core/window.h"

HotKeyControl::~HotKeyControl() {
  // An editor still open must not report to this control once it is gone.
  if (editor_ != nullptr) {
    // Detaching comes first because destroying the window runs the editor's final message, which
    // would otherwise call OnEditorClosed on this control while it is being destroyed.
    editor_->DetachOwner();
    if (::IsWindow(editor_->GetHWND()))
      ::DestroyWindow(editor_->GetHWND());
  }
}

void HotKeyControl::SetHotKey(int code) {
  // A code whose low byte (the key) is 0 gives empty text, e.g. 0x0300 with only Ctrl and Shift,
  // so it is stored as 0 and shown as kNoHotKeyText.
  const std::wstring text = HotKeyToText(code);
  if (text.empty()) {
    code_ = 0;
    SetText(kNoHotKeyText);
  } else {
    code_ = code;
    SetText(text);
  }
}

void HotKeyControl::OnEditorClosed() {
  editor_ = nullptr;
  Invalidate();
}

void HotKeyControl::SetAttribute(const std::wstring& name, const std::wstring& value) {
  // Only these four image attributes are kept here; any other name goes to the label base.
  ui::Image* image = name == L"normalimage"     ? &normal_image_
                     : name == L"hotimage"      ? &hot_image_
                     : name == L"focusedimage"  ? &focused_image_
                     : name == L"disabledimage" ? &disabled_image_
                                                : nullptr;
  if (image == nullptr) {
    ui::LabelTemplate<ui::Control>::SetAttribute(name, value);
    return;
  }
  image->SetImageString(value);
  Invalidate();
}

void HotKeyControl::HandleEvent(ui::EventArgs* event) {
  const ui::EventType type = event->type;
  // With mouse input off, mouse events go to the parent, or to the base control's handler when
  // there is no parent.
  if (!IsMouseEnabled() && ui::IsMouseEvent(type)) {
    if (GetParent() != nullptr)
      GetParent()->HandleEvent(event);
    else
      ui::Control::HandleEvent(event);
    return;
  }
  if (type == ui::EventType::KillFocus && IsEnabled())
    Invalidate();
  if (type == ui::EventType::MouseEnter || type == ui::EventType::MouseLeave) {
    if (IsEnabled()) {
      mouse_state_ = type == ui::EventType::MouseEnter ? 1 : 0;
      Invalidate();
    }
    return;
  }
  if ((type == ui::EventType::ButtonDown || type == ui::EventType::RButtonDown) && IsEnabled()) {
    // The editor takes the mouse from here on.
    ::ReleaseCapture();
    if (IsFocused() && editor_ == nullptr) {
      editor_ = new HotKeyCtrlWnd();
      // On failure editor_ goes back to null, so a later click can try again.
      if (!editor_->Init(this)) {
        if (ui::Window::NoNativeWindowMade())
          delete editor_;
        editor_ = nullptr;
      }
    }
    return;
  }
  ui::LabelTemplate<ui::Control>::HandleEvent(event);
}

void HotKeyControl::PaintStateImage(HDC dc) {
  if (!DrawImage(dc, normal_image_) && mouse_state_ == 1)
    DrawImage(dc, hot_image_);
}

void HotKeyControl::PaintText(HDC dc) {
  const std::wstring text = GetText();
  if (text.empty())
    return;
  // The text box is the control's rect minus the text padding; the text is drawn on one line,
  // vertically centred, and ends in an ellipsis when it is too long.
  RECT rect = rect_;
  rect.left += text_padding_.left;
  rect.top += text_padding_.top;
  rect.right -= text_padding_.right;
  rect.bottom -= text_padding_.bottom;
  const int state = IsEnabled() ? ui::kControlStateNormal : ui::kControlStateDisabled;
  const DWORD color = ui::GlobalResources::GetTextColor(GetStateTextColor(state));
  ui::Painter::DrawText(dc, rect, text, color, font_,
                        DT_END_ELLIPSIS | DT_VCENTER | DT_SINGLELINE);
}
