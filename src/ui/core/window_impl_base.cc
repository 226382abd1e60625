/*
 * Runs a frameless, skinned top-level window whose whole area is client area. HandleMessage sends
 * a fixed set of messages to virtual On* handlers. When a handler leaves handled false, the
 * message goes to DoHandleMessage (message filters and the Window's own handling) and then to the
 * previous window procedure. OnCreate builds the control tree from GetSkinFolder() plus
 * GetSkinFile(), wraps it in the shadow, calls InitWindow and wires the standard caption buttons.
 * The non-client handlers size, paint and hit-test the frame from size_box_ and caption_.
 * OnFinalMessage deletes the object, so nothing may touch it after destruction.
 */
#include "ui/core/window_impl_base.h"

#include <windowsx.h>

#include <algorithm>

#include "base/win/scoped_gdi_object.h"
#include "ui/core/box.h"
#include "ui/core/control.h"
#include "ui/core/global_resources.h"
#include "ui/core/skin_builder.h"

namespace ui {

const wchar_t WindowImplBase::kSkinFailureText[] = L"加载资源文件失败";
const wchar_t WindowImplBase::kSkinFailureCaption[] = L"ui";

namespace {

// The names of the caption buttons that work without code.
constexpr const wchar_t* kStandardButtons[] = {L"closebtn", L"minbtn", L"maxbtn", L"restorebtn"};

// HitTest uses this so that a clickable control inside the caption band still gets the mouse
// instead of starting a window drag.
bool IsButton(const Control* control) {
  return control->HasTrait(ControlTrait::kClickable);
}

}  // namespace

WindowImplBase::WindowImplBase() = default;

WindowImplBase::~WindowImplBase() = default;

// CS_DBLCLKS makes the system send WM_LBUTTONDBLCLK, which Window::HandleOwnMessage turns into
// RawDoubleClick; without it a second click arrives as a plain button down.
UINT WindowImplBase::GetClassStyle() const {
  return CS_DBLCLKS;
}

Control* WindowImplBase::CreateControl(const std::wstring& /*name*/) {
  return nullptr;
}

// Leaves handled as the caller set it (RunMessageFilters passes false), so this filter never
// claims a message.
LRESULT WindowImplBase::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam,
                                      bool& /*handled*/) {
  (void)message;
  (void)wparam;
  (void)lparam;
  return 0;
}

LONG WindowImplBase::GetStyle() {
  const LONG_PTR style = ::GetWindowLongPtrW(hwnd_, GWL_STYLE);
  // The mask clears every WS_CAPTION bit and keeps all other style bits.
  return static_cast<LONG>(style & ~static_cast<LONG_PTR>(WS_CAPTION));
}

// Order matters: the base's final processing runs first, then the tree is reaped, then the object
// deletes itself; no member may be used after the delete.
void WindowImplBase::OnFinalMessage(HWND hwnd) {
  Window::OnFinalMessage(hwnd);
  ReapObjects(root_);
  delete this;
}

LRESULT WindowImplBase::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  // Starts true so each listed case counts as handled unless its handler clears the flag; only the
  // default case clears it unconditionally.
  bool handled = true;
  LRESULT result = 0;
  switch (message) {
    // OnCreate takes no handled flag, so WM_CREATE never reaches DoHandleMessage or the previous
    // procedure; returning -1 makes window creation fail.
    case WM_CREATE: result = OnCreate(); break;
    case WM_CLOSE: result = OnClose(message, wparam, lparam, handled); break;
    case WM_DESTROY: result = OnDestroy(message, wparam, lparam, handled); break;
    case WM_NCACTIVATE: result = OnNcActivate(message, wparam, lparam, handled); break;
    case WM_NCCALCSIZE: result = OnNcCalcSize(message, wparam, lparam, handled); break;
    case WM_NCPAINT: result = OnNcPaint(message, wparam, lparam, handled); break;
    case WM_NCHITTEST: result = OnNcHitTest(message, wparam, lparam, handled); break;
    case WM_GETMINMAXINFO: result = OnGetMinMaxInfo(message, wparam, lparam, handled); break;
    case WM_MOUSEWHEEL: result = OnMouseWheel(message, wparam, lparam, handled); break;
    case WM_MOUSEHOVER: result = OnMouseHover(message, wparam, lparam, handled); break;
    case WM_SIZE: result = OnSize(message, wparam, lparam, handled); break;
    case WM_CHAR: result = OnChar(message, wparam, lparam, handled); break;
    case WM_SYSCOMMAND: result = OnSysCommand(message, wparam, lparam, handled); break;
    case WM_KEYDOWN: result = OnKeyDown(message, wparam, lparam, handled); break;
    case WM_KILLFOCUS: result = OnKillFocus(message, wparam, lparam, handled); break;
    case WM_SETFOCUS: result = OnSetFocus(message, wparam, lparam, handled); break;
    case WM_LBUTTONDOWN: result = OnLButtonDown(message, wparam, lparam, handled); break;
    case WM_LBUTTONUP: result = OnLButtonUp(message, wparam, lparam, handled); break;
    case WM_MOUSEMOVE: result = OnMouseMove(message, wparam, lparam, handled); break;
    default: handled = false; break;
  }
  if (handled)
    return result;
  // DoHandleMessage reports a window that ended inside its handling as handled, so the
  // previous procedure only ever runs on a live object.
  result = DoHandleMessage(message, wparam, lparam, handled);
  if (handled)
    return result;
  // Reached only when neither the On* handler nor the Window's own handling claimed the message.
  return CallPreviousWindowProc(message, wparam, lparam);
}

LRESULT WindowImplBase::OnCreate() {
  // Init must run before the resource path and skin are set up, since the builder is given this
  // window as its owner.
  Init(hwnd_);
  SetResourcePath(GetSkinFolder());

  SkinBuilder builder;
  const std::wstring skin_file = GetResourcePath() + GetSkinFile();
  auto create_control = BindWeak([this](const std::wstring& name) -> Control* {
    return CreateControl(name);
  });
  Control* root = builder.Create(
      skin_file, [create_control](const std::wstring& name) { return create_control(name); },
      this);
  // A missing or unparsable skin shows an unowned error box and fails WM_CREATE.
  if (root == nullptr) {
    ::MessageBoxW(nullptr, kSkinFailureText, kSkinFailureCaption, MB_ICONERROR);
    return -1;
  }

  // AttachShadow may hand back a different root, so the returned pointer is the one attached.
  root = shadow_.AttachShadow(root);
  AttachDialog(root);
  InitWindow();
  // Checks the member rather than the local root; when no root was attached, auto-sizing and
  // button wiring are skipped.
  if (root_ == nullptr)
    return 0;

  // A root with either fixed dimension set to kSizeAuto makes the window size itself to the tree.
  if (root_->GetFixedWidth() == kSizeAuto || root_->GetFixedHeight() == kSizeAuto)
    AutoSizeToRoot(true);

  // Names not in the skin, or controls without the kCaptionButton trait, are skipped silently.
  for (const wchar_t* name : kStandardButtons) {
    Control* control = FindControl(std::wstring(name));
    Control* button = control;
    if (button == nullptr || !button->HasTrait(ControlTrait::kCaptionButton))
      continue;
    auto on_click = BindWeak([this](EventArgs* event) { return OnButtonClick(event); });
    button->AttachClick([on_click](EventArgs* event) { return on_click(event); });
  }
  return 0;
}

// Always returns true. Minimise, maximise and restore go through WM_SYSCOMMAND, so they pass
// OnSysCommand, DoHandleMessage and then the previous procedure like system-menu commands.
bool WindowImplBase::OnButtonClick(EventArgs* event) {
  if (event == nullptr || event->sender == nullptr)
    return true;
  const std::wstring& name = event->sender->GetName();
  if (name == L"closebtn")
    Close(1);
  else if (name == L"minbtn")
    ::SendMessageW(hwnd_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  else if (name == L"maxbtn")
    ::SendMessageW(hwnd_, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  else if (name == L"restorebtn")
    ::SendMessageW(hwnd_, WM_SYSCOMMAND, SC_RESTORE, 0);
  return true;
}

// --------------------------------------------------------------------------------------------
// Handlers

namespace {

// Shared by the default handlers: clears handled so the message falls through to the Window's own
// handling.
LRESULT NotHandled(bool& handled) {
  handled = false;
  return 0;
}

}  // namespace

LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::OnMouseWheel(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::OnMouseHover(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::OnChar(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::OnKeyDown(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::OnKillFocus(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::OnSetFocus(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::OnLButtonDown(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::OnLButtonUp(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }
LRESULT WindowImplBase::OnMouseMove(UINT, WPARAM, LPARAM, bool& handled) { return NotHandled(handled); }

// A minimised window gets the default processing. Otherwise the system frame is never redrawn.
// When wparam is 0 (deactivation) it returns TRUE, which lets the deactivation proceed; on
// activation the system ignores the result.
LRESULT WindowImplBase::OnNcActivate(UINT, WPARAM wparam, LPARAM, bool& handled) {
  if (::IsIconic(hwnd_))
    return NotHandled(handled);
  handled = true;
  return wparam == 0 ? TRUE : FALSE;
}

// Returning 0 without touching the rectangle makes the client area equal the window rectangle, so
// no frame remains. lparam points to a RECT in both forms of the message.
LRESULT WindowImplBase::OnNcCalcSize(UINT, WPARAM, LPARAM lparam, bool& handled) {
  handled = true;
  // A maximised window would otherwise extend past the work area; it is clamped to the work area
  // of the nearest monitor.
  if (!::IsZoomed(hwnd_))
    return 0;
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor);
  auto* rect = reinterpret_cast<RECT*>(lparam);
  *rect = monitor.rcWork;
  return WVR_HREDRAW | WVR_VREDRAW;
}

// Swallowed so the system never paints a frame or caption.
LRESULT WindowImplBase::OnNcPaint(UINT, WPARAM, LPARAM, bool& handled) {
  handled = true;
  return 0;
}

LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lparam, bool& handled) {
  handled = true;
  // lparam holds screen coordinates; HitTest works in client coordinates.
  POINT pt = {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  ::ScreenToClient(hwnd_, &pt);
  return HitTest(pt);
}

// Worked example, not maximised: after the shadow inset rc = {10,10,410,310} and size_box_ =
// {4,4,4,4}. y=12 with x=11 gives HTTOPLEFT, y=12 with x=200 gives HTTOP, and y=5 (in the shadow
// margin) gives HTCLIENT.
LRESULT WindowImplBase::HitTest(POINT pt) {
  RECT rc = {};
  ::GetClientRect(hwnd_, &rc);
  // The shadow's corner margins are removed so sizing bands sit on the visible body rather than on
  // the shadow.
  if (IsShadowAttached()) {
    const RECT corner = GetShadowCorner();
    rc.left += corner.left;
    rc.top += corner.top;
    rc.right -= corner.right;
    rc.bottom -= corner.bottom;
  }
  // A maximised window has no sizing borders, so only the caption test applies.
  if (!::IsZoomed(hwnd_)) {
    const RECT& sb = size_box_;
    const int x = pt.x;
    const int y = pt.y;
    if (y < rc.top + sb.top) {
      if (y < rc.top)
        return HTCLIENT;
      if (x >= rc.left && x < rc.left + sb.left)
        return HTTOPLEFT;
      if (x > rc.right - sb.right && x <= rc.right)
        return HTTOPRIGHT;
      return HTTOP;
    }
    if (y > rc.bottom - sb.bottom) {
      if (y > rc.bottom)
        return HTCLIENT;
      if (x >= rc.left && x < rc.left + sb.left)
        return HTBOTTOMLEFT;
      if (x > rc.right - sb.right && x <= rc.right)
        return HTBOTTOMRIGHT;
      return HTBOTTOM;
    }
    if (x < rc.left + sb.left)
      return x < rc.left ? HTCLIENT : HTLEFT;
    if (x > rc.right - sb.right)
      return x > rc.right ? HTCLIENT : HTRIGHT;
  }
  // caption_.left and .right are insets from the sides, while .top and .bottom are both measured
  // from the top. For example, {0,0,0,30} makes the top 30 pixels draggable where no clickable
  // control lies; an empty spot returns HTCLIENT.
  const RECT& cap = caption_;
  if (pt.x >= rc.left + cap.left && pt.x < rc.right - cap.right && pt.y >= rc.top + cap.top &&
      pt.y < rc.top + cap.bottom) {
    Control* control = FindControl(pt);
    if (control != nullptr && !IsButton(control))
      return HTCAPTION;
  }
  return HTCLIENT;
}

LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lparam, bool& handled) {
  // Left false after filling so the message still reaches the Window's handling and the previous
  // procedure.
  handled = false;
  auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT work = monitor.rcWork;
  const RECT screen = monitor.rcMonitor;
  // Maximised position is relative to the monitor. Example: a 40-pixel taskbar on the left gives x
  // = 40.
  info->ptMaxPosition.x = work.left - screen.left;
  info->ptMaxPosition.y = work.top - screen.top;
  info->ptMaxSize.x = work.right - work.left;
  info->ptMaxSize.y = work.bottom - work.top;
  // The false result only decides whether a track limit is set; the value written is the true
  // result. A zero component leaves the system default.
  const SIZE max_plain = GetMaxInfo(false);
  const SIZE max_full = GetMaxInfo(true);
  if (max_plain.cx != 0)
    info->ptMaxTrackSize.x = max_full.cx;
  if (max_plain.cy != 0)
    info->ptMaxTrackSize.y = max_full.cy;
  const SIZE min_plain = GetMinInfo(false);
  const SIZE min_full = GetMinInfo(true);
  if (min_plain.cx != 0)
    info->ptMinTrackSize.x = min_full.cx;
  if (min_plain.cy != 0)
    info->ptMinTrackSize.y = min_full.cy;
  return 0;
}

LRESULT WindowImplBase::OnSize(UINT, WPARAM wparam, LPARAM, bool& handled) {
  // Left false so Window::OnSizeMessage still rearranges the tree and updates the shadow.
  handled = false;
  // The rounded region is rebuilt on every non-minimise resize from the window rectangle moved to
  // the origin; with both corner sizes 0 no region is set.
  if (wparam != SIZE_MINIMIZED && (round_corner_.cx != 0 || round_corner_.cy != 0)) {
    RECT rc = {};
    ::GetWindowRect(hwnd_, &rc);
    ::OffsetRect(&rc, -rc.left, -rc.top);
    velt::ScopedRegion region(::CreateRoundRectRgn(0, 0, rc.right + 1, rc.bottom + 1,
                                                   round_corner_.cx, round_corner_.cy));
    // The system owns the region once it took it.
    if (::SetWindowRgn(hwnd_, region.Get(), TRUE))
      region.Release();
  }
  return 0;
}

LRESULT WindowImplBase::OnSysCommand(UINT message, WPARAM wparam, LPARAM lparam,
                                     bool& handled) {
  // Set true because this handler itself runs DoHandleMessage and the previous procedure, so
  // HandleMessage must not run them again.
  handled = true;
  // The low four bits of wparam are used by the system, hence the mask. SC_CLOSE becomes WM_CLOSE
  // so OnClose and the Window's close handling run.
  if ((wparam & 0xFFF0) == SC_CLOSE) {
    ::SendMessageW(hwnd_, WM_CLOSE, 0, 0);
    return 0;
  }
  bool own_handled = false;
  const LRESULT result = DoHandleMessage(message, wparam, lparam, own_handled);
  // A window that died inside DoHandleMessage reports handled here, so the previous procedure is
  // skipped.
  if (own_handled)
    return result;
  return CallPreviousWindowProc(message, wparam, lparam);
}

}  // namespace ui
