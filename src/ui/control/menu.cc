/*
 * Implements a skinned popup menu window and its item. Init creates the popup tool window and
 * shows it while keeping the top-level owner's caption active. Show then sizes the root from the
 * monitor's work area, places it against the monitor with PlaceMenu and brings it to the
 * foreground. The window closes itself when it loses the focus or on Escape. An item closes its
 * window after a click unless a click listener has already destroyed it. CreateControl lets the
 * skin build items named MenuElement.
 */
#include "ui/control/menu.h"

#include <algorithm>

namespace ui {

namespace {

// The window text of every menu.
constexpr wchar_t kMenuTitle[] = L"\x83DC\x5355";

}  // namespace

CMenuWnd::CMenuWnd(const std::wstring& skin_file, POINT point, int direction)
    : point_(point), direction_(direction), skin_file_(skin_file) {}

void CMenuWnd::Init(HWND parent) {
  parent_ = parent;
  HWND hwnd = Create(parent, kMenuTitle, WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, true,
                     RECT{0, 0, 0, 0});
  if (hwnd == nullptr)
    return;
  // Walks to the top of the parent chain; with no parent this is the popup itself. That window is
  // sent WM_NCACTIVATE TRUE so its non-client area stays drawn active while the popup is shown.
  HWND top = hwnd;
  while (HWND up = ::GetParent(top))
    top = up;
  ::ShowWindow(hwnd, SW_SHOW);
  ::SendMessageW(top, WM_NCACTIVATE, TRUE, 0);
}

// Example with monitor top 0 and bottom 1080. kPopupDown at y 1000 with height 200 would overflow
// (1200 > 1080), so it moves up to 800. kPopupUp at y 150 with height 200 would start at -50, so
// it stays at 150 and opens below. Any direction other than kPopupDown behaves as up.
POINT CMenuWnd::PlaceMenu(POINT point, SIZE size, int direction, const RECT& monitor) {
  if (direction == kPopupDown) {
    if (point.y + size.cy > monitor.bottom)
      point.y -= size.cy;
  } else if (point.y - size.cy >= monitor.top) {
    point.y -= size.cy;
  }
  // The clamps run top, then right, then left, so content wider than the monitor is pinned to its
  // left edge. Example: with right 1920, width 300 and x 1800, x becomes 1620. The bottom is not
  // clamped.
  point.y = std::max<LONG>(point.y, monitor.top);
  point.x = std::min<LONG>(point.x, monitor.right - size.cx);
  point.x = std::max<LONG>(point.x, monitor.left);
  return point;
}

void CMenuWnd::Show() {
  HWND hwnd = GetHWND();
  if (!::IsWindow(hwnd) || GetRoot() == nullptr)
    return;
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  SIZE size = GetRoot()->EstimateSize(SIZE{work.right - work.left, work.bottom - work.top});
  if (size.cx <= 0 || size.cy <= 0)
    size = GetInitSize(true);  // a root without a size of its own: the skin's window size
  // When a shadow is attached, its corner margins on each side are taken off the estimated size
  // before placing.
  if (IsShadowAttached()) {
    const RECT corner = GetShadowCorner();
    size.cx -= corner.left + corner.right;
    size.cy -= corner.top + corner.bottom;
  }
  // The monitor, not its work area: a menu may lie over the taskbar.
  point_ = PlaceMenu(point_, size, direction_, monitor.rcMonitor);
  SetPos(RECT{point_.x, point_.y, point_.x + size.cx, point_.y + size.cy}, SWP_SHOWWINDOW,
         HWND_TOPMOST);
  ::SetForegroundWindow(hwnd);
}

LRESULT CMenuWnd::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  // Losing the focus closes the menu, and the message is not passed on. Escape closes it but still
  // goes to the base handler.
  if (message == WM_KILLFOCUS) {
    Close(1);
    return 0;
  }
  if (message == WM_KEYDOWN && wparam == VK_ESCAPE)
    Close(1);
  return WindowImplBase::HandleMessage(message, wparam, lparam);
}

Control* CMenuWnd::CreateControl(const std::wstring& name) {
  if (name == L"MenuElement")
    return new CMenuElementUI();
  return nullptr;
}

CMenuElementUI::CMenuElementUI() {
  text_style_ = kMenuTextStyle;
  // The item, not its label, takes the mouse.
  SetMouseChildEnabled(false);
}

// The window pointer and its weak flag are taken before the base handler runs, because a click
// listener may destroy this item and, with it, the window_ member.
bool CMenuElementUI::ButtonUp(EventArgs* event) {
  Window* window = window_;
  std::weak_ptr<velt::WeakFlag> window_alive;
  if (window != nullptr)
    window_alive = window->GetWeakFlag();
  const bool clicked = ListContainerElement::ButtonUp(event);
  // A click listener may have destroyed the menu window already.
  if (clicked && window != nullptr && !window_alive.expired())
    window->Close(1);
  return clicked;
}

}  // namespace ui
