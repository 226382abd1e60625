// The window's input: message routing to the controls, focus, mouse capture and the end of a
// press, hover tracking and the tooltip, keys and the wheel.
#include "ui/core/window.h"

#include <windowsx.h>

#include <memory>
#include <vector>

#include "ui/core/control.h"

namespace ui {

namespace {

// GET_X_LPARAM and GET_Y_LPARAM keep the sign, so points left of or above the window (possible
// while the mouse is captured) stay negative.
POINT PointFromLParam(LPARAM lparam) {
  return POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
}

// For messages whose lparam holds screen coordinates, such as the wheel and the context menu.
POINT ScreenPointFromLParam(HWND hwnd, LPARAM lparam) {
  POINT pt = PointFromLParam(lparam);
  ::ScreenToClient(hwnd, &pt);
  return pt;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Focus and events

bool Window::SendEventToControl(Control* control, EventType type, WPARAM wparam,
                                LPARAM lparam) {
  // The mouse point comes from last_mouse_pt_, so callers update it before sending. The result is
  // always true.
  EventArgs event;
  event.type = type;
  event.sender = control;
  event.timestamp = ::GetTickCount();
  event.mouse_point = last_mouse_pt_;
  event.wparam = wparam;
  event.lparam = lparam;
  control->DispatchEvent(&event);
  return true;
}

// A null control is ignored, so callers may pass focus_, hover_ or click_ without checking.
void Window::SendToControl(Control* control, EventType type, WPARAM wparam, LPARAM lparam,
                           WCHAR key) {
  if (control != nullptr)
    control->SendEvent(type, wparam, lparam, key);
}

void Window::SetFocus(Control* control) {
  // Takes keyboard focus for the native window unless it already has it or the focus control is
  // unchanged.
  if (::GetFocus() != hwnd_ && control != focus_)
    ::SetFocus(hwnd_);
  if (control == focus_)
    return;
  if (focus_ != nullptr) {
    Control* old_focus = focus_;
    std::weak_ptr<velt::WeakFlag> old_alive = old_focus->GetWeakFlag();
    old_focus->SendEvent(EventType::FocusOut);
    // focus_ is cleared before KillFocus, so listeners see no focused control. KillFocus is
    // skipped when a FocusOut listener destroyed the control.
    focus_ = nullptr;
    if (!old_alive.expired())
      SendEventToControl(old_focus, EventType::KillFocus);
  }
  if (control == nullptr)
    return;
  // A control of another window, or one hidden or disabled, is refused, and focus stays null.
  if (control->GetWindow() != this || !control->IsVisible() || !control->IsEnabled())
    return;
  focus_ = control;
  std::weak_ptr<velt::WeakFlag> alive = control->GetWeakFlag();
  control->SendEvent(EventType::FocusIn);
  // A FocusIn listener may destroy the control or move focus elsewhere; SetFocus is sent only if
  // neither happened.
  if (!alive.expired() && focus_ == control)
    SendEventToControl(control, EventType::SetFocus);
}

// Unlike SetFocus, this clears focus_ only after the events and does not take native focus.
void Window::KillFocus() {
  if (focus_ == nullptr)
    return;
  Control* old_focus = focus_;
  std::weak_ptr<velt::WeakFlag> alive = old_focus->GetWeakFlag();
  old_focus->SendEvent(EventType::FocusOut);
  if (!alive.expired())
    SendEventToControl(old_focus, EventType::KillFocus);
  focus_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Message handling

LRESULT Window::DoHandleMessage(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  handled = false;
  LRESULT result = 0;
  if (RunMessageFilters(message, wparam, lparam, &result)) {
    handled = true;
    return result;
  }
  // Events may end the window (a listener that destroys it); nothing of this object may be
  // touched afterwards, and the caller must not run the previous procedure on it.
  std::weak_ptr<velt::WeakFlag> window_alive = GetWeakFlag();
  result = HandleOwnMessage(message, wparam, lparam, handled);
  if (window_alive.expired()) {
    // The window went away inside its own handling: report the message as handled.
    handled = true;
    return 0;
  }
  return result;
}

// True when a filter handled the message; a mouse move still goes on to the hover tracking.
bool Window::RunMessageFilters(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  // Iterates over a copy so that filters added or removed during a call do not invalidate the
  // loop. A filter that handles WM_MOUSEMOVE is ignored and the loop continues.
  for (IUIMessageFilter* filter : std::vector<IUIMessageFilter*>(message_filters_)) {
    bool filter_handled = false;
    const LRESULT filter_result = filter->HandleMessage(message, wparam, lparam, filter_handled);
    if (filter_handled && message != WM_MOUSEMOVE) {
      *result = filter_result;
      return true;
    }
  }
  return false;
}

LRESULT Window::HandleOwnMessage(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  // handled becomes true only for size, paint, background erase, a cursor a control set,
  // notifications, reflected child messages and hover; the rest fall on to the previous procedure.
  switch (message) {
    case WM_SIZE:
      OnSizeMessage(wparam);
      handled = true;
      return 0;
    case WM_KILLFOCUS:
      last_mouse_pt_ = PointFromLParam(lparam);
      // Losing focus ends a press only for controls with this trait; others keep click_ until the
      // button-up.
      if (click_ != nullptr && click_->HasTrait(ControlTrait::kReleasesCaptureOnFocusLoss))
        EndClick(EventType::ButtonUp, wparam, lparam);
      return 0;
    case WM_PAINT:
      Paint();
      handled = true;
      return 0;
    case WM_CLOSE:
      OnCloseMessage();
      return 0;
    case WM_ERASEBKGND:
      // Returning 1 tells the system the background is erased, so it is not cleared before Paint
      // draws.
      handled = true;
      return 1;
    case WM_SETCURSOR:
      handled = OnSetCursorMessage(wparam, lparam);
      return 0;
    case WM_NOTIFY:
      // lparam points to the NMHDR; the notification is reflected to the sending child as message
      // + kReflectOffset. A null lparam is still counted as handled.
      handled = true;
      if (lparam == 0)
        return 0;
      return ::SendMessageW(reinterpret_cast<const NMHDR*>(lparam)->hwndFrom,
                            message + kReflectOffset, wparam, lparam);
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      // For these messages lparam is the child window; 0 (for example a menu or accelerator
      // command) is left unhandled.
      if (lparam == 0)
        return 0;
      handled = true;
      return ::SendMessageW(reinterpret_cast<HWND>(lparam), message + kReflectOffset, wparam,
                            lparam);
    case WM_CONTEXTMENU:
      OnContextMenuMessage(wparam, lparam);
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
      OnKeyMessage(message, wparam, lparam);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMoveMessage(wparam, lparam);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
      OnButtonDownMessage(message, wparam, lparam);
      return 0;
    case WM_LBUTTONUP:
      last_mouse_pt_ = PointFromLParam(lparam);
      EndClick(EventType::ButtonUp, wparam, lparam);
      return 0;
    case WM_MOUSEWHEEL:
      OnMouseWheelMessage(wparam, lparam);
      return 0;
    case WM_MOUSEHOVER:
      handled = OnMouseHoverMessage(wparam, lparam);
      return 0;
    case WM_MOUSELEAVE:
      OnMouseLeaveMessage();
      return 0;
    case kDelayedCleanupMessage:
      DeleteDelayedCleanup();
      return 0;
    default:
      return 0;
  }
}

void Window::OnSizeMessage(WPARAM wparam) {
  std::weak_ptr<velt::WeakFlag> window_alive = GetWeakFlag();
  // The focused control hears of the resize first; if that destroyed the window, layout and shadow
  // updates are skipped.
  if (focus_ != nullptr)
    SendToControl(focus_, EventType::WindowResize);
  if (window_alive.expired())
    return;
  if (root_ != nullptr)
    root_->Arrange();
  // Only maximise and restore reach the shadow; a minimise changes nothing there.
  if (wparam == SIZE_MAXIMIZED)
    shadow_.MaximizedOrRestored(true);
  else if (wparam == SIZE_RESTORED)
    shadow_.MaximizedOrRestored(false);
}

void Window::OnCloseMessage() {
  std::weak_ptr<velt::WeakFlag> window_alive = GetWeakFlag();
  // Before closing, the hovered control is left, any press is ended and focus is cleared; focus
  // then moves to the owner window, if any.
  if (hover_ != nullptr)
    SendToControl(hover_, EventType::MouseLeave);
  if (!window_alive.expired() && click_ != nullptr)
    SendToControl(click_, EventType::ButtonUp);
  if (window_alive.expired())
    return;
  SetFocus(nullptr);
  if (HWND owner = ::GetWindow(hwnd_, GW_OWNER))
    ::SetFocus(owner);
}

// True when the window or a control set the cursor.
bool Window::OnSetCursorMessage(WPARAM wparam, LPARAM lparam) {
  // Only the client area is handled. While the mouse is captured, the cursor is left as it is and
  // reported as set.
  if (LOWORD(lparam) != HTCLIENT)
    return false;
  if (mouse_captured_)
    return true;
  POINT pt = {};
  ::GetCursorPos(&pt);
  ::ScreenToClient(hwnd_, &pt);
  last_mouse_pt_ = pt;
  Control* control = FindControl(pt);
  if (control == nullptr)
    return false;
  SendToControl(control, EventType::SetCursor, wparam, lparam);
  return true;
}

void Window::OnContextMenuMessage(WPARAM wparam, LPARAM lparam) {
  last_mouse_pt_ = ScreenPointFromLParam(hwnd_, lparam);
  EndClick(EventType::RawContextMenu, wparam, lparam);
}

// Delivers the end of a press (button up, focus loss or context menu) to click_ and clears it.
void Window::EndClick(EventType type, WPARAM wparam, LPARAM lparam) {
  if (click_ == nullptr)
    return;
  std::weak_ptr<velt::WeakFlag> window_alive = GetWeakFlag();
  ::ReleaseCapture();  // WM_CAPTURECHANGED may run code that ends the window or the press
  if (window_alive.expired())
    return;
  mouse_captured_ = false;
  // Checked again because the capture change may already have ended the press.
  if (click_ == nullptr)
    return;
  if (type == EventType::RawContextMenu) {
    // A control with its own context menu has the press dropped without an event; for any other
    // control lparam is replaced by the control pointer.
    if (click_->HasTrait(ControlTrait::kOwnContextMenu)) {
      click_ = nullptr;
      return;
    }
    lparam = reinterpret_cast<LPARAM>(click_);
  }
  SendToControl(click_, type, wparam, lparam);
  if (!window_alive.expired())
    click_ = nullptr;
}

void Window::OnKeyMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  const WCHAR key = static_cast<WCHAR>(wparam);
  std::weak_ptr<velt::WeakFlag> window_alive = GetWeakFlag();
  // WM_CHAR goes to the focused control. WM_KEYDOWN records the target so the matching WM_KEYUP
  // reaches the same control even if focus moved in between.
  if (message == WM_CHAR) {
    if (focus_ != nullptr)
      SendToControl(focus_, EventType::Char, wparam, lparam, key);
  } else if (message == WM_KEYDOWN) {
    if (focus_ == nullptr)
      return;
    Control* target = focus_;
    std::weak_ptr<velt::WeakFlag> alive = target->GetWeakFlag();
    SendToControl(target, EventType::KeyDown, wparam, lparam, key);
    if (!window_alive.expired() && !alive.expired())
      key_control_ = target;
  } else if (key_control_ != nullptr) {
    SendToControl(key_control_, EventType::KeyUp, wparam, lparam, key);
    if (!window_alive.expired())
      key_control_ = nullptr;
  }
}

void Window::OnMouseWheelMessage(WPARAM wparam, LPARAM lparam) {
  const POINT pt = ScreenPointFromLParam(hwnd_, lparam);
  last_mouse_pt_ = pt;
  Control* control = FindOwnControl(pt);
  if (control == nullptr)
    return;
  // The delta is signed and widened through LONG_PTR, so a downward notch of -120 is still -120
  // when the control reads wparam as signed.
  const int delta = GET_WHEEL_DELTA_WPARAM(wparam);
  SendToControl(control, EventType::ScrollWheel,
                static_cast<WPARAM>(static_cast<LONG_PTR>(delta)), lparam);
}

void Window::OnMouseLeaveMessage() {
  std::weak_ptr<velt::WeakFlag> window_alive = GetWeakFlag();
  tooltip_.Hide();
  // The synthetic move has lparam -1, i.e. the point (-1,-1) outside the client area, so MoveHover
  // sends MouseLeave to the hovered control; tracking is still marked on, so that move does not
  // re-arm it.
  if (mouse_tracking_)
    ::SendMessageW(hwnd_, WM_MOUSEMOVE, 0, static_cast<LPARAM>(-1));
  if (!window_alive.expired())
    mouse_tracking_ = false;
}

void Window::OnMouseMoveMessage(WPARAM wparam, LPARAM lparam) {
  // Tracking is armed once per period; the hover time equals the tooltip delay, so WM_MOUSEHOVER
  // arrives when the tooltip should show.
  if (!mouse_tracking_) {
    TRACKMOUSEEVENT track = {};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = hwnd_;
    track.dwHoverTime = tooltip_.GetInitialDelay();
    ::TrackMouseEvent(&track);
    mouse_tracking_ = true;
  }
  const POINT pt = PointFromLParam(lparam);
  last_mouse_pt_ = pt;
  Control* candidate = FindControl(pt);
  // A control belonging to another window is ignored entirely, and hover stays as it was.
  if (candidate != nullptr && candidate->GetWindow() != this)
    return;
  MoveHover(candidate, wparam, lparam);
}

// Leaves the hovered control for |candidate| (which may be null), then sends the move to the
// pressed control, else to the one under the mouse.
void Window::MoveHover(Control* candidate, WPARAM wparam, LPARAM lparam) {
  // Each event may destroy the window or the candidate; the weak flags are checked after each send
  // so no dead pointer is stored.
  std::weak_ptr<velt::WeakFlag> window_alive = GetWeakFlag();
  std::weak_ptr<velt::WeakFlag> candidate_alive;
  if (candidate != nullptr)
    candidate_alive = candidate->GetWeakFlag();
  if (hover_ != nullptr && hover_ != candidate) {
    SendToControl(hover_, EventType::MouseLeave, wparam, lparam);
    if (window_alive.expired())
      return;
    hover_ = nullptr;
    tooltip_.Hide();
  }
  if (candidate != nullptr && candidate_alive.expired())
    candidate = nullptr;
  if (candidate != nullptr && candidate != hover_) {
    SendToControl(candidate, EventType::MouseEnter, wparam, lparam);
    if (window_alive.expired())
      return;
    if (candidate_alive.expired())
      candidate = nullptr;
    else
      hover_ = candidate;
  }
  // During a press the pressed control gets every move, even outside its bounds, because the mouse
  // is captured.
  if (click_ != nullptr)
    SendToControl(click_, EventType::MouseMove, wparam, lparam);
  else if (candidate != nullptr)
    SendToControl(candidate, EventType::MouseMove, wparam, lparam);
}

bool Window::OnMouseHoverMessage(WPARAM wparam, LPARAM lparam) {
  // A hover ends the system tracking, so the next mouse move re-arms it.
  mouse_tracking_ = false;
  const POINT pt = PointFromLParam(lparam);
  Control* control = FindControl(pt);
  if (control == nullptr)
    return false;
  std::weak_ptr<velt::WeakFlag> window_alive = GetWeakFlag();
  std::weak_ptr<velt::WeakFlag> control_alive = control->GetWeakFlag();
  if (hover_ != nullptr)
    SendToControl(hover_, EventType::MouseHover, wparam, lparam);
  if (window_alive.expired() || control_alive.expired())
    return true;
  // The tooltip shows for the control under the hover point, which may differ from hover_, which
  // received the MouseHover event.
  tooltip_.Show(hwnd_, control->GetToolTipText(), control->GetPos(), control->GetToolTipWidth());
  return true;
}

void Window::OnButtonDownMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  ::SetFocus(hwnd_);
  last_mouse_pt_ = PointFromLParam(lparam);
  // FindOwnControl picks the target; a press on empty space does nothing beyond taking native
  // focus.
  Control* control = FindOwnControl(last_mouse_pt_);
  if (control == nullptr)
    return;
  std::weak_ptr<velt::WeakFlag> window_alive = GetWeakFlag();
  std::weak_ptr<velt::WeakFlag> control_alive = control->GetWeakFlag();
  auto gone = [&]() { return window_alive.expired() || control_alive.expired(); };

  // A left press is recorded before focusing so that focus listeners already see the press. Double
  // clicks do not move focus.
  if (message == WM_LBUTTONDOWN)
    click_ = control;
  if (message != WM_LBUTTONDBLCLK) {
    control->SetFocus();
    if (gone())
      return;
  }
  ::SetCapture(hwnd_);
  mouse_captured_ = true;
  const EventType type = message == WM_LBUTTONDOWN     ? EventType::ButtonDown
                         : message == WM_LBUTTONDBLCLK ? EventType::RawDoubleClick
                                                       : EventType::RButtonDown;
  SendToControl(control, type, wparam, lparam);
  // For double clicks and right presses the control becomes click_ only after its event, and only
  // if it and the window survived.
  if (message != WM_LBUTTONDOWN && !gone())
    click_ = control;
}

}  // namespace ui
