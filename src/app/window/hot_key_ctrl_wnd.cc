/*
 * Places a superclassed hot-key edit popup over a HotKeyControl's text area, in screen coordinates
 * and in the control's font, and moves the code between them. Init loads the control's code into
 * the editor; losing focus writes the typed code back and posts WM_CLOSE; the final message tells
 * the control and deletes the object.
 */
#include "app/window/hot_key_ctrl_wnd.h"

#include <commctrl.h>

#include "app/window/hot_key_control.h"
#include "ui/core/global_resources.h"

RECT HotKeyCtrlWnd::EditorRect(RECT rc, const RECT& padding, int font_height) {
  rc.left += padding.left - 3;
  rc.top += padding.top;
  rc.right -= padding.right;
  rc.bottom -= padding.bottom;
  // Example: a 30 px text area at top 100 with a 16 px font gives top 100+7-3=104 and bottom
  // 100+7+16+2=125, so 21 px high; a font as tall as the area leaves the area unchanged.
  const int height = rc.bottom - rc.top;
  if (font_height < height) {
    const int top = rc.top;
    rc.top = top + (height - font_height) / 2 - 3;
    rc.bottom = top + (height - font_height) / 2 + font_height + 2;
  }
  return rc;
}

bool HotKeyCtrlWnd::Init(HotKeyControl* control) {
  owner_ = control;
  ui::Window* window = control->GetWindow();
  RECT rc = control->GetPos();
  const POINT scroll = control->GetScrollOffset();
  RECT window_rc = {};
  ::GetWindowRect(window->GetHWND(), &window_rc);
  ::OffsetRect(&rc, window_rc.left - scroll.x, window_rc.top - scroll.y);

  HFONT font = ui::GlobalResources::GetFont(control->GetFont());
  int font_height = 0;
  if (const ui::FontInfo* info = ui::GlobalResources::GetFontInfo(control->GetFont())) {
    font_height = info->metrics.tmHeight;
  }
  if (font == nullptr) {
    font = window->GetDefaultFont();
    font_height = window->GetDefaultFontInfo().metrics.tmHeight;
  }
  rc = EditorRect(rc, control->GetTextPadding(), font_height);

  Create(window->GetHWND(), L"", WS_POPUP | WS_VISIBLE, 0, false, rc);
  HWND hwnd = GetHWND();
  if (hwnd == nullptr)
    return false;
  ::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  ::SetFocus(hwnd);
  // A code of 0 is not sent, so the editor starts empty.
  if (control->GetHotKey() > 0)
    ::SendMessageW(hwnd, HKM_SETHOTKEY, control->GetHotKey(), 0);
  initialized_ = true;
  return true;
}

LRESULT HotKeyCtrlWnd::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  HWND hwnd = GetHWND();
  switch (message) {
    case WM_KILLFOCUS: {
      const int code = static_cast<int>(::SendMessageW(hwnd, HKM_GETHOTKEY, 0, 0));
      if (owner_ != nullptr)
        owner_->SetHotKey(code);
      const LRESULT result = ::DefWindowProcW(hwnd, message, wparam, lparam);
      ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
      return result;
    }
    case WM_NCPAINT:
      return 0;
    case WM_MOUSEWHEEL:
      // Leaving the editor keeps the typed code; the window below scrolls.
      ::PostMessageW(hwnd, WM_KILLFOCUS, 0, 0);
      if (owner_ != nullptr && owner_->GetWindow() != nullptr)
        return owner_->GetWindow()->HandleMessage(message, wparam, lparam);
      return 0;
    default:
      return CallPreviousWindowProc(message, wparam, lparam);
  }
}

void HotKeyCtrlWnd::OnFinalMessage(HWND hwnd) {
  ui::Window::OnFinalMessage(hwnd);
  if (owner_ != nullptr)
    owner_->OnEditorClosed();
  delete this;
}
