/*
 * Creates, links and tears down the native window behind a Window object, and keeps its placement
 * and size rules. Create registers either an own class or a superclass, then passes the object
 * through CreateWindowExW. RouteMessage ties the object to the HWND at WM_NCCREATE, by user data
 * or by a property, and unties it at WM_NCDESTROY before OnFinalMessage. A thread-local flag tells
 * callers whether a failed Create ever reached that link. Minimum, maximum and initial sizes are
 * stored with the shadow's margins added and stripped on request.
 */
#include "ui/core/window.h"

#include <algorithm>

#include "base/win/scoped_select_object.h"
#include "ui/core/control.h"
#include "ui/core/multi_language.h"
#include "ui/utils/timer_manager.h"

namespace ui {

namespace {

// The property that holds the object of a superclassed window.
constexpr wchar_t kWindowProperty[] = L"WndX";

// True from the start of Create until WM_NCCREATE links an object; it is kept per thread, so it
// answers only for this thread's last Create.
thread_local bool g_no_native_window_made = false;

HINSTANCE ModuleInstance() {
  return ::GetModuleHandleW(nullptr);
}

// A zero dimension means no limit and stays zero; otherwise both shadow sides come off, e.g. cx
// 320 with corner left 10 and right 10 gives 300.
SIZE WithoutShadow(SIZE size, const RECT& corner) {
  if (size.cx != 0)
    size.cx -= corner.left + corner.right;
  if (size.cy != 0)
    size.cy -= corner.top + corner.bottom;
  return size;
}

}  // namespace

Window::Window() {
  // Copies the stock GUI font's description and creates a font from it, whose handle default_font_
  // then holds.
  LOGFONTW font = {};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
  default_font_.handle.Reset(::CreateFontIndirectW(&font));
  default_font_.face = font.lfFaceName;
  // A negative lfHeight gives the character height, so the sign is flipped to store a positive
  // size.
  default_font_.size = -font.lfHeight;
  default_font_.bold = font.lfWeight >= FW_BOLD;
  default_font_.underline = font.lfUnderline != 0;
  default_font_.italic = font.lfItalic != 0;
  // Zeroed metrics mark them as not yet read; GetDefaultFontInfo fills them once a paint DC
  // exists.
  default_font_.metrics = TEXTMETRICW{};
}

Window::~Window() {
  // Queued controls are deleted first, then the tree from the root.
  DeleteDelayedCleanup();
  delete root_;
  root_ = nullptr;
  GlobalResources::RemoveWindow(this);
  // The surface, tooltip, paint DC and font go with their owners.
}

bool Window::NoNativeWindowMade() {
  return g_no_native_window_made;
}

// ---------------------------------------------------------------------------------------------
// Creation and window procedures

bool Window::RegisterWindowClass() {
  const std::wstring class_name = GetWindowClassName();
  WNDCLASSW wc = {};
  wc.style = GetClassStyle();
  wc.lpfnWndProc = &Window::WndProc;
  wc.hInstance = ModuleInstance();
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = class_name.c_str();
  if (::RegisterClassW(&wc) != 0)
    return true;
  // A class already registered by an earlier window counts as success, so each later Create of the
  // same class proceeds.
  return ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool Window::RegisterSuperClass() {
  const std::wstring super_name = GetSuperClassName();
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  // The base class is looked up among system classes first, then among this module's own classes.
  if (!::GetClassInfoExW(nullptr, super_name.c_str(), &wc) &&
      !::GetClassInfoExW(ModuleInstance(), super_name.c_str(), &wc)) {
    return false;
  }
  // The base procedure becomes previous_proc_, which CallPreviousWindowProc and the WM_NCDESTROY
  // path forward to.
  previous_proc_ = wc.lpfnWndProc;
  const std::wstring class_name = GetWindowClassName();
  wc.lpfnWndProc = &Window::SuperClassWndProc;
  wc.hInstance = ModuleInstance();
  wc.lpszClassName = class_name.c_str();
  if (::RegisterClassExW(&wc) != 0)
    return true;
  return ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND Window::Create(HWND parent, const wchar_t* window_name, DWORD style, DWORD ex_style,
                    bool layered, const RECT& rc) {
  // Set before registration, so a null return from a failed registration also reads as no native
  // window made.
  g_no_native_window_made = true;
  const bool registered =
      GetSuperClassName().empty() ? RegisterWindowClass() : RegisterSuperClass();
  if (!registered)
    return nullptr;
  layered_ = layered;
  if (layered)
    ex_style |= WS_EX_LAYERED;
  const std::wstring class_name = GetWindowClassName();
  // WM_NCCREATE clears g_no_native_window_made; from then on the object may delete itself
  // during this call, so nothing below touches it unless the call succeeded.
  HWND hwnd = ::CreateWindowExW(ex_style, class_name.c_str(), window_name, style, rc.left, rc.top,
                                rc.right - rc.left, rc.bottom - rc.top, parent, nullptr,
                                ModuleInstance(), this);
  if (hwnd == nullptr)
    return nullptr;
  hwnd_ = hwnd;
  const LONG_PTR window_style = ::GetWindowLongPtrW(hwnd, GWL_STYLE);
  // Any caption the style asked for is removed once the window exists, so it has no system title
  // bar.
  if ((window_style & WS_CAPTION) != 0)
    ::SetWindowLongPtrW(hwnd, GWL_STYLE, window_style & ~static_cast<LONG_PTR>(WS_CAPTION));
  return hwnd;
}

void Window::Init(HWND hwnd) {
  hwnd_ = hwnd;
  // An existing paint DC is kept; a new one is taken for hwnd only when none is held.
  if (!paint_dc_.IsValid())
    paint_dc_.Reset(hwnd);
  GlobalResources::AddWindow(this);
}

Window* Window::FromHWND(HWND hwnd) {
  // The user-data link is tried first, then the property that a superclassed window uses.
  Window* window = reinterpret_cast<Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (window == nullptr)
    window = static_cast<Window*>(::GetPropW(hwnd, kWindowProperty));
  return window;
}

LRESULT CALLBACK Window::WndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return RouteMessage(hwnd, message, wparam, lparam, WindowLink::kUserData);
}

LRESULT CALLBACK Window::SuperClassWndProc(HWND hwnd, UINT message, WPARAM wparam,
                                           LPARAM lparam) {
  return RouteMessage(hwnd, message, wparam, lparam, WindowLink::kProperty);
}

// A window of our own class keeps its object in the user data; a superclassed one in a
// property, since the class it extends may use the user data itself.
LRESULT Window::RouteMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                             WindowLink link) {
  const bool by_property = link == WindowLink::kProperty;
  Window* window = nullptr;
  // The object arrives as lpCreateParams of CreateWindowExW; messages that come before WM_NCCREATE
  // find no object and go to DefWindowProcW.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    window = static_cast<Window*>(create->lpCreateParams);
    if (window != nullptr) {
      g_no_native_window_made = false;
      window->hwnd_ = hwnd;
      if (by_property)
        ::SetPropW(hwnd, kWindowProperty, window);
      else
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
  } else {
    window = by_property ? static_cast<Window*>(::GetPropW(hwnd, kWindowProperty))
                         : reinterpret_cast<Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // At WM_NCDESTROY the base procedure runs first. Then the link is removed, so any later
    // message reaches DefWindowProcW. OnFinalMessage runs last, and nothing touches the object
    // after it.
    if (message == WM_NCDESTROY && window != nullptr) {
      const LRESULT result =
          ::CallWindowProcW(window->previous_proc_, hwnd, message, wparam, lparam);
      if (by_property)
        ::RemovePropW(hwnd, kWindowProperty);
      else
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      if (window->subclassed_)
        window->Unsubclass();
      if (by_property)
        window->hwnd_ = nullptr;
      window->OnFinalMessage(hwnd);
      return result;
    }
  }
  if (window != nullptr)
    return window->HandleMessage(message, wparam, lparam);
  return ::DefWindowProcW(hwnd, message, wparam, lparam);
}

void Window::Unsubclass() {
  if (!::IsWindow(hwnd_) || !subclassed_)
    return;
  ::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_proc_));
  // Reset to DefWindowProcW, so unhandled messages still get default handling after the old
  // procedure is restored.
  previous_proc_ = ::DefWindowProcW;
  subclassed_ = false;
}

std::wstring Window::GetWindowClassName() const {
  return std::wstring();
}

std::wstring Window::GetSuperClassName() const {
  return std::wstring();
}

UINT Window::GetClassStyle() const {
  return 0;
}

void Window::OnFinalMessage(HWND /*hwnd*/) {
  EventArgs event;
  event.type = EventType::WindowClose;
  event.sender = nullptr;
  event.mouse_point = last_mouse_pt_;
  event.timestamp = ::GetTickCount();
  // Copies: a listener may attach further listeners while the lists run.
  for (EventType type : {EventType::WindowClose, EventType::All}) {
    auto it = window_listeners_.find(type);
    if (it == window_listeners_.end())
      continue;
    // WindowClose listeners run before All listeners; a type with no entry is skipped.
    const EventCallbackList listeners = it->second;
    InvokeEventCallbacks(listeners, &event);
  }
}

void Window::AttachWindowEvent(EventType type, const EventCallback& callback) {
  window_listeners_[type].push_back(callback);
}

LRESULT Window::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  bool handled = false;
  const LRESULT result = DoHandleMessage(message, wparam, lparam, handled);
  // Messages the window leaves unhandled go to previous_proc_, which is DefWindowProcW unless a
  // base procedure was recorded.
  if (handled)
    return result;
  return CallPreviousWindowProc(message, wparam, lparam);
}

LRESULT Window::CallPreviousWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  return ::CallWindowProcW(previous_proc_, hwnd_, message, wparam, lparam);
}

// ---------------------------------------------------------------------------------------------
// Closing, placing, sizes

void Window::Close(UINT code) {
  if (!::IsWindow(hwnd_))
    return;
#ifndef UI_SETUP_BUILD
  // With a tree and a system that can fade, the root hides with an animation and WM_CLOSE follows
  // kCloseFadeMs later. The callback captures hwnd and code by value, so it reads no member of the
  // object.
  if (root_ != nullptr && GlobalResources::IsNewSystem()) {
    root_->SetVisibleAnimated(false);
    HWND hwnd = hwnd_;
    TimerManager::GetInstance()->AddTimer(
        close_flag_.GetWeakFlag(),
        [hwnd, code]() { ::PostMessageW(hwnd, WM_CLOSE, code, 0); }, kCloseFadeMs, 1);
    return;
  }
#endif
  ::PostMessageW(hwnd_, WM_CLOSE, code, 0);
}

void Window::CenterWindow() {
  RECT window_rect = {};
  ::GetWindowRect(hwnd_, &window_rect);
  HWND owner = ::GetWindow(hwnd_, GW_OWNER);
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(owner != nullptr ? owner : hwnd_, MONITOR_DEFAULTTONEAREST),
                    &monitor);
  const RECT work = monitor.rcWork;
  RECT center = work;
  // The owner's rectangle is the centre only when the owner exists and is not minimized; otherwise
  // the monitor's work area is.
  if (owner != nullptr && !::IsIconic(owner))
    ::GetWindowRect(owner, &center);
  const int width = window_rect.right - window_rect.left;
  const int height = window_rect.bottom - window_rect.top;
  int x = (center.left + center.right) / 2 - width / 2;
  int y = (center.top + center.bottom) / 2 - height / 2;
  // The result is clamped into the work area. Example: with work 0..1920, owner 1500..1900 and
  // width 600, x starts at 1400, overruns 1920 and becomes 1320.
  if (x < work.left)
    x = work.left;
  else if (x + width > work.right)
    x = work.right - width;
  if (y < work.top)
    y = work.top;
  else if (y + height > work.bottom)
    y = work.bottom - height;
  ::SetWindowPos(hwnd_, nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::SetPos(const RECT& rc, UINT flags, HWND insert_after) {
  const RECT corner = GetShadowCorner();
  // Example: rc {100,100,500,400} with all shadow sides 10 places the window at 90,90 with a size
  // of 420 by 320.
  const int x = rc.left - corner.left;
  const int y = rc.top - corner.top;
  const int width = rc.right + corner.right - x;
  const int height = rc.bottom + corner.bottom - y;
  ::SetWindowPos(hwnd_, insert_after, x, y, width, height, flags);
}

void Window::ShowWindow(bool show, bool take_focus) {
  if (!::IsWindow(hwnd_))
    return;
  ::ShowWindow(hwnd_, show ? (take_focus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

void Window::SetMinInfo(int cx, int cy) {
  const RECT corner = GetShadowCorner();
  // Zero stays zero, meaning no limit; otherwise the shadow sides are added, e.g. cx 300 with
  // sides 10 and 10 is stored as 320.
  min_info_.cx = cx != 0 ? cx + corner.left + corner.right : 0;
  min_info_.cy = cy != 0 ? cy + corner.top + corner.bottom : 0;
}

void Window::SetMaxInfo(int cx, int cy) {
  const RECT corner = GetShadowCorner();
  max_info_.cx = cx != 0 ? cx + corner.left + corner.right : 0;
  max_info_.cy = cy != 0 ? cy + corner.top + corner.bottom : 0;
}

SIZE Window::GetMinInfo(bool with_shadow) const {
  return with_shadow ? min_info_ : WithoutShadow(min_info_, GetShadowCorner());
}

SIZE Window::GetMaxInfo(bool with_shadow) const {
  return with_shadow ? max_info_ : WithoutShadow(max_info_, GetShadowCorner());
}

void Window::SetInitSize(int cx, int cy) {
  const RECT corner = GetShadowCorner();
  // Unlike the limits, a zero size still gets the shadow added.
  init_size_.cx = cx + corner.left + corner.right;
  init_size_.cy = cy + corner.top + corner.bottom;
  // The window is resized at once only when a native window exists but no tree is attached yet.
  if (hwnd_ != nullptr && root_ == nullptr) {
    ::SetWindowPos(hwnd_, nullptr, 0, 0, init_size_.cx, init_size_.cy,
                   SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  }
}

SIZE Window::GetInitSize(bool with_shadow) const {
  return with_shadow ? init_size_ : WithoutShadow(init_size_, GetShadowCorner());
}

void Window::SetHeightPercent(double percent) {
  height_percent_ = percent;
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const int work_height = monitor.rcWork.bottom - monitor.rcWork.top;
  // The height is truncated, then clamped by the limits without shadow. Example: a work height of
  // 1040 at 0.5 gives 520, which is raised to 600 if that is the minimum.
  int height = static_cast<int>(work_height * percent);
  const SIZE min_size = GetMinInfo(false);
  const SIZE max_size = GetMaxInfo(false);
  if (min_size.cy != 0 && height < min_size.cy)
    height = min_size.cy;
  if (max_size.cy != 0 && height > max_size.cy)
    height = max_size.cy;
  // The current width is read without shadow because SetInitSize adds the shadow back.
  SetInitSize(GetInitSize(false).cx, height);
}

void Window::SetTextId(const std::wstring& id) {
  ::SetWindowTextW(hwnd_, MutiLanSupport::GetInstance()->GetString(id).c_str());
}

void Window::SetResourcePath(const std::wstring& path) {
  resource_path_ = path;
  // An empty path stays empty, and a path already ending in either slash is kept as is; any other
  // path gets a backslash appended.
  if (!resource_path_.empty() && resource_path_.back() != L'\\' && resource_path_.back() != L'/')
    resource_path_.push_back(L'\\');
}

const FontInfo& Window::GetDefaultFontInfo() {
  // Metrics are read only once. Without a paint DC they stay zero and the next call tries again.
  // The default font is selected into the DC so the metrics describe that font.
  if (default_font_.metrics.tmHeight == 0 && paint_dc_.IsValid()) {
    velt::ScopedSelectObject select(paint_dc_.Get(), default_font_.handle.Get());
    ::GetTextMetricsW(paint_dc_.Get(), &default_font_.metrics);
  }
  return default_font_;
}

}  // namespace ui
