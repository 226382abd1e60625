#include "ui/core/window.h"

#include <windowsx.h>

#include <algorithm>
#include <memory>

#include "ui/core/box.h"
#include "ui/core/control.h"
#include "ui/core/multi_language.h"
#include "ui/core/painter.h"
#include "ui/utils/dib_info.h"
#include "ui/utils/timer_manager.h"


namespace ui {

namespace {

// The property that holds the object of a superclassed window.
constexpr wchar_t kWindowProperty[] = L"WndX";
// Hover time when no tooltip window exists yet.
constexpr DWORD kDefaultHoverMs = 400;
// Bounds the re-arranging of single controls in one paint.
constexpr int kMaxArrangePasses = 100000;

thread_local bool g_no_native_window_made = false;

HINSTANCE ModuleInstance() {
  return ::GetModuleHandleW(nullptr);
}

POINT PointFromLParam(LPARAM lparam) {
  return POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
}

bool HasTrait(const Control* control, ControlTrait trait) {
  return control != nullptr && control->HasTrait(trait);
}

RECT Intersect(const RECT& a, const RECT& b) {
  RECT out = {};
  if (!::IntersectRect(&out, &a, &b))
    return RECT{0, 0, 0, 0};
  return out;
}

}  // namespace

Window::Window() {
  LOGFONTW font = {};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
  default_font_.handle = ::CreateFontIndirectW(&font);
  default_font_.face = font.lfFaceName;
  default_font_.size = -font.lfHeight;
  default_font_.bold = font.lfWeight >= FW_BOLD;
  default_font_.underline = font.lfUnderline != 0;
  default_font_.italic = font.lfItalic != 0;
  default_font_.metrics = TEXTMETRICW{};
}

Window::~Window() {
  DeleteDelayedCleanup();
  delete root_;
  root_ = nullptr;
  if (default_font_.handle != nullptr) {
    ::DeleteObject(default_font_.handle);
    default_font_.handle = nullptr;
  }
  classes_.clear();
  option_groups_.clear();
  if (tooltip_ != nullptr && ::IsWindow(tooltip_))
    ::DestroyWindow(tooltip_);
  tooltip_ = nullptr;
  FreeOffscreenBitmap();
  if (paint_dc_ != nullptr) {
    ::ReleaseDC(hwnd_, paint_dc_);
    paint_dc_ = nullptr;
  }
  GlobalResources::RemoveWindow(this);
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
  return ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool Window::RegisterSuperClass() {
  const std::wstring super_name = GetSuperClassName();
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  if (!::GetClassInfoExW(nullptr, super_name.c_str(), &wc) &&
      !::GetClassInfoExW(ModuleInstance(), super_name.c_str(), &wc)) {
    return false;
  }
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
  if ((window_style & WS_CAPTION) != 0)
    ::SetWindowLongPtrW(hwnd, GWL_STYLE, window_style & ~static_cast<LONG_PTR>(WS_CAPTION));
  return hwnd;
}

void Window::Init(HWND hwnd) {
  hwnd_ = hwnd;
  if (paint_dc_ == nullptr)
    paint_dc_ = ::GetDC(hwnd);
  GlobalResources::AddWindow(this);
}

Window* Window::FromHWND(HWND hwnd) {
  Window* window = reinterpret_cast<Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (window == nullptr)
    window = static_cast<Window*>(::GetPropW(hwnd, kWindowProperty));
  return window;
}

LRESULT CALLBACK Window::WndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  Window* window = nullptr;
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    window = static_cast<Window*>(create->lpCreateParams);
    if (window != nullptr) {
      g_no_native_window_made = false;
      window->hwnd_ = hwnd;
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
  } else {
    window = reinterpret_cast<Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_NCDESTROY && window != nullptr) {
      const LRESULT result =
          ::CallWindowProcW(window->previous_proc_, hwnd, message, wparam, lparam);
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      if (window->subclassed_)
        window->Unsubclass();
      window->OnFinalMessage(hwnd);
      return result;
    }
  }
  if (window != nullptr)
    return window->HandleMessage(message, wparam, lparam);
  return ::DefWindowProcW(hwnd, message, wparam, lparam);
}

LRESULT CALLBACK Window::SuperClassWndProc(HWND hwnd, UINT message, WPARAM wparam,
                                           LPARAM lparam) {
  Window* window = nullptr;
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    window = static_cast<Window*>(create->lpCreateParams);
    if (window != nullptr) {
      g_no_native_window_made = false;
      window->hwnd_ = hwnd;
      ::SetPropW(hwnd, kWindowProperty, window);
    }
  } else {
    window = static_cast<Window*>(::GetPropW(hwnd, kWindowProperty));
    if (message == WM_NCDESTROY && window != nullptr) {
      const LRESULT result =
          ::CallWindowProcW(window->previous_proc_, hwnd, message, wparam, lparam);
      ::RemovePropW(hwnd, kWindowProperty);
      if (window->subclassed_)
        window->Unsubclass();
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
  if (root_ != nullptr && GlobalResources::IsNewSystem()) {
    root_->SetVisibleAnimated(false);
    HWND hwnd = hwnd_;
    TimerManager::GetInstance()->AddTimer(
        close_flag_.GetWeakFlag(),
        [hwnd, code]() { ::PostMessageW(hwnd, WM_CLOSE, code, 0); }, kCloseFadeMs, 1);
    return;
  }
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
  if (owner != nullptr && !::IsIconic(owner))
    ::GetWindowRect(owner, &center);
  const int width = window_rect.right - window_rect.left;
  const int height = window_rect.bottom - window_rect.top;
  int x = (center.left + center.right) / 2 - width / 2;
  int y = (center.top + center.bottom) / 2 - height / 2;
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
  min_info_.cx = cx != 0 ? cx + corner.left + corner.right : 0;
  min_info_.cy = cy != 0 ? cy + corner.top + corner.bottom : 0;
}

void Window::SetMaxInfo(int cx, int cy) {
  const RECT corner = GetShadowCorner();
  max_info_.cx = cx != 0 ? cx + corner.left + corner.right : 0;
  max_info_.cy = cy != 0 ? cy + corner.top + corner.bottom : 0;
}

namespace {

SIZE WithoutShadow(SIZE size, const RECT& corner) {
  if (size.cx != 0)
    size.cx -= corner.left + corner.right;
  if (size.cy != 0)
    size.cy -= corner.top + corner.bottom;
  return size;
}

}  // namespace

SIZE Window::GetMinInfo(bool with_shadow) const {
  return with_shadow ? min_info_ : WithoutShadow(min_info_, GetShadowCorner());
}

SIZE Window::GetMaxInfo(bool with_shadow) const {
  return with_shadow ? max_info_ : WithoutShadow(max_info_, GetShadowCorner());
}

void Window::SetInitSize(int cx, int cy) {
  const RECT corner = GetShadowCorner();
  init_size_.cx = cx + corner.left + corner.right;
  init_size_.cy = cy + corner.top + corner.bottom;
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
  int height = static_cast<int>(work_height * percent);
  const SIZE min_size = GetMinInfo(false);
  const SIZE max_size = GetMaxInfo(false);
  if (min_size.cy != 0 && height < min_size.cy)
    height = min_size.cy;
  if (max_size.cy != 0 && height > max_size.cy)
    height = max_size.cy;
  SetInitSize(GetInitSize(false).cx, height);
}

void Window::SetTextId(const std::wstring& id) {
  ::SetWindowTextW(hwnd_, MutiLanSupport::GetInstance()->GetString(id).c_str());
}

void Window::SetResourcePath(const std::wstring& path) {
  resource_path_ = path;
  if (!resource_path_.empty() && resource_path_.back() != L'\\' && resource_path_.back() != L'/')
    resource_path_.push_back(L'\\');
}

void Window::AddClass(const std::wstring& name, const std::wstring& attributes) {
  classes_[name] = attributes;
}

std::wstring Window::GetClassAttributes(const std::wstring& name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? std::wstring() : it->second;
}

const FontInfo& Window::GetDefaultFontInfo() {
  if (default_font_.metrics.tmHeight == 0 && paint_dc_ != nullptr) {
    HGDIOBJ old = ::SelectObject(paint_dc_, default_font_.handle);
    ::GetTextMetricsW(paint_dc_, &default_font_.metrics);
    ::SelectObject(paint_dc_, old);
  }
  return default_font_;
}

void Window::Invalidate(const RECT& rc) {
  if (hwnd_ == nullptr)
    return;
  ::InvalidateRect(hwnd_, &rc, FALSE);
  if ((::GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) & WS_EX_LAYERED) != 0)
    ::PostMessageW(hwnd_, WM_PAINT, 0, 0);
}

void Window::SetRenderOffset(const POINT& offset) {
  render_offset_ = offset;
  if (root_ != nullptr)
    Invalidate(root_->GetPos());
}

// ---------------------------------------------------------------------------------------------
// Tree bookkeeping

void Window::RegisterNames(Control* tree) {
  tree->FindControl(
      [this](Control* control, void*) -> Control* {
        if (!control->GetName().empty())
          name_map_[control->GetName()] = control;
        return nullptr;
      },
      nullptr, 0);
}

bool Window::AttachDialog(Control* root) {
  SetFocus(nullptr);
  key_control_ = nullptr;
  hover_ = nullptr;
  click_ = nullptr;
  if (root_ != nullptr) {
    root_->SetWindow(this, nullptr, false);
    delayed_cleanup_.push_back(root_);
    ::PostMessageW(hwnd_, kDelayedCleanupMessage, 0, 0);
  }
  root_ = root;
  first_layout_ = true;
  update_needed_ = true;
  if (root == nullptr)
    return false;
  root->SetWindow(this, root->GetParent(), true);
  RegisterNames(root);
  // A layered window gets no WM_PAINT of its own: without this a replaced tree would stay
  // unpainted until some control happened to invalidate itself.
  if (hwnd_ != nullptr && ::IsWindow(hwnd_)) {
    RECT client = {};
    ::GetClientRect(hwnd_, &client);
    Invalidate(client);
  }
  return true;
}

bool Window::InitControls(Control* control, Box* parent) {
  if (control == nullptr)
    return false;
  control->SetWindow(this, parent != nullptr ? parent : control->GetParent(), true);
  RegisterNames(control);
  return true;
}

void Window::ReapObjects(Control* control) {
  if (control == nullptr)
    return;
  if (control == key_control_)
    key_control_ = nullptr;
  if (control == hover_)
    hover_ = nullptr;
  if (control == click_)
    click_ = nullptr;
  if (control == focus_)
    focus_ = nullptr;
  if (!control->GetName().empty())
    name_map_.erase(control->GetName());
}

void Window::AddDelayedCleanup(Control* control) {
  if (control == nullptr)
    return;
  control->SetWindow(this, nullptr, false);
  delayed_cleanup_.push_back(control);
  ::PostMessageW(hwnd_, kDelayedCleanupMessage, 0, 0);
}

void Window::DeleteDelayedCleanup() {
  // A control's destructor may queue more controls; take the list first.
  while (!delayed_cleanup_.empty()) {
    std::vector<Control*> pending;
    pending.swap(delayed_cleanup_);
    for (Control* control : pending)
      delete control;
  }
}

Control* Window::FindControl(POINT pt) const {
  if (root_ == nullptr)
    return nullptr;
  return root_->FindControl([](Control* control, void*) -> Control* { return control; }, &pt,
                            kFindVisible | kFindHitTest | kFindTopFirst);
}

Control* Window::FindControl(const std::wstring& name) const {
  auto it = name_map_.find(name);
  return it == name_map_.end() ? nullptr : it->second;
}

Control* Window::FindOwnControl(POINT pt) const {
  Control* control = FindControl(pt);
  if (control == nullptr || control->GetWindow() != this)
    return nullptr;
  return control;
}

Control* Window::FindSubControlByClass(Control* parent, const std::type_info& type, int count) {
  found_controls_.assign(static_cast<size_t>(std::max(count, 1)), nullptr);
  if (parent == nullptr)
    return nullptr;
  return parent->FindControl(
      [this, &type](Control* control, void*) -> Control* {
        if (typeid(*control) != type)
          return nullptr;
        for (size_t i = 0; i < found_controls_.size(); ++i) {
          if (found_controls_[i] != nullptr)
            continue;
          found_controls_[i] = control;
          return i + 1 == found_controls_.size() ? control : nullptr;
        }
        return nullptr;
      },
      nullptr, 0);
}

bool Window::AddOptionGroup(const std::wstring& group, Control* control) {
  std::vector<Control*>& members = option_groups_[group];
  if (std::find(members.begin(), members.end(), control) != members.end())
    return false;
  members.push_back(control);
  return true;
}

std::vector<Control*>* Window::GetOptionGroup(const std::wstring& group) {
  auto it = option_groups_.find(group);
  return it == option_groups_.end() ? nullptr : &it->second;
}

void Window::RemoveOptionGroup(const std::wstring& group, Control* control) {
  auto it = option_groups_.find(group);
  if (it == option_groups_.end())
    return;
  std::vector<Control*>& members = it->second;
  auto member = std::find(members.begin(), members.end(), control);
  if (member != members.end())
    members.erase(member);
  if (members.empty())
    option_groups_.erase(it);
}

void Window::AddMessageFilter(IUIMessageFilter* filter) {
  message_filters_.push_back(filter);
}

void Window::RemoveMessageFilter(IUIMessageFilter* filter) {
  auto it = std::find(message_filters_.begin(), message_filters_.end(), filter);
  if (it != message_filters_.end())
    message_filters_.erase(it);
}

// ---------------------------------------------------------------------------------------------
// Focus and events

bool Window::SendEventToControl(Control* control, EventType type, WPARAM wparam,
                                LPARAM lparam) {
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

void Window::SendToControl(Control* control, EventType type, WPARAM wparam, LPARAM lparam,
                           WCHAR key) {
  if (control != nullptr)
    control->SendEvent(type, wparam, lparam, key);
}

void Window::SetFocus(Control* control) {
  if (::GetFocus() != hwnd_ && control != focus_)
    ::SetFocus(hwnd_);
  if (control == focus_)
    return;
  if (focus_ != nullptr) {
    Control* old_focus = focus_;
    std::weak_ptr<velt::WeakFlag> old_alive = old_focus->GetWeakFlag();
    old_focus->SendEvent(EventType::FocusOut);
    focus_ = nullptr;
    if (!old_alive.expired())
      SendEventToControl(old_focus, EventType::KillFocus);
  }
  if (control == nullptr)
    return;
  if (control->GetWindow() != this || !control->IsVisible() || !control->IsEnabled())
    return;
  focus_ = control;
  std::weak_ptr<velt::WeakFlag> alive = control->GetWeakFlag();
  control->SendEvent(EventType::FocusIn);
  if (!alive.expired() && focus_ == control)
    SendEventToControl(control, EventType::SetFocus);
}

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
  for (IUIMessageFilter* filter : std::vector<IUIMessageFilter*>(message_filters_)) {
    bool filter_handled = false;
    const LRESULT result = filter->HandleMessage(message, wparam, lparam, filter_handled);
    if (filter_handled && message != WM_MOUSEMOVE) {
      handled = true;
      return result;
    }
  }

  // Events may end the window (a listener that destroys it); nothing of this object may be
  // touched afterwards, and the caller must not run the previous procedure on it.
  std::weak_ptr<velt::WeakFlag> window_alive = GetWeakFlag();
  LRESULT result = 0;
  switch (message) {
    case WM_SIZE:
      if (focus_ != nullptr)
        SendToControl(focus_, EventType::WindowResize);
      if (window_alive.expired())
        break;
      if (root_ != nullptr)
        root_->Arrange();
      if (wparam == SIZE_MAXIMIZED)
        shadow_.MaximizedOrRestored(true);
      else if (wparam == SIZE_RESTORED)
        shadow_.MaximizedOrRestored(false);
      handled = true;
      break;
    case WM_KILLFOCUS:
      last_mouse_pt_ = PointFromLParam(lparam);
      if (HasTrait(click_, ControlTrait::kReleasesCaptureOnFocusLoss)) {
        ::ReleaseCapture();
        mouse_captured_ = false;
        SendToControl(click_, EventType::ButtonUp, wparam, lparam);
        if (!window_alive.expired())
          click_ = nullptr;
      }
      break;
    case WM_PAINT:
      Paint();
      handled = true;
      break;
    case WM_CLOSE:
      if (hover_ != nullptr)
        SendToControl(hover_, EventType::MouseLeave);
      if (!window_alive.expired() && click_ != nullptr)
        SendToControl(click_, EventType::ButtonUp);
      if (window_alive.expired())
        break;
      SetFocus(nullptr);
      if (HWND owner = ::GetWindow(hwnd_, GW_OWNER))
        ::SetFocus(owner);
      break;
    case WM_ERASEBKGND:
      handled = true;
      result = 1;
      break;
    case WM_SETCURSOR:
      if (LOWORD(lparam) != HTCLIENT)
        break;
      if (mouse_captured_) {
        handled = true;
        break;
      } else {
        POINT pt = {};
        ::GetCursorPos(&pt);
        ::ScreenToClient(hwnd_, &pt);
        last_mouse_pt_ = pt;
        Control* control = FindControl(pt);
        if (control != nullptr) {
          SendToControl(control, EventType::SetCursor, wparam, lparam);
          handled = true;
        }
      }
      break;
    case WM_NOTIFY: {
      handled = true;
      if (lparam == 0)
        break;
      const NMHDR* header = reinterpret_cast<const NMHDR*>(lparam);
      result = ::SendMessageW(header->hwndFrom, message + kReflectOffset, wparam, lparam);
      break;
    }
    case WM_CONTEXTMENU: {
      POINT pt = PointFromLParam(lparam);
      ::ScreenToClient(hwnd_, &pt);
      last_mouse_pt_ = pt;
      if (click_ == nullptr)
        break;
      ::ReleaseCapture();
      mouse_captured_ = false;
      if (window_alive.expired() || click_ == nullptr)
        break;
      if (HasTrait(click_, ControlTrait::kOwnContextMenu)) {
        click_ = nullptr;
        break;
      }
      SendToControl(click_, EventType::RawContextMenu, wparam,
                    reinterpret_cast<LPARAM>(click_));
      if (!window_alive.expired())
        click_ = nullptr;
      break;
    }
    case WM_KEYDOWN:
      if (focus_ != nullptr) {
        Control* target = focus_;
        std::weak_ptr<velt::WeakFlag> alive = target->GetWeakFlag();
        SendToControl(target, EventType::KeyDown, wparam, lparam, static_cast<WCHAR>(wparam));
        if (!window_alive.expired() && !alive.expired())
          key_control_ = target;
      }
      break;
    case WM_KEYUP:
      if (key_control_ != nullptr) {
        SendToControl(key_control_, EventType::KeyUp, wparam, lparam,
                      static_cast<WCHAR>(wparam));
        if (!window_alive.expired())
          key_control_ = nullptr;
      }
      break;
    case WM_CHAR:
      if (focus_ != nullptr)
        SendToControl(focus_, EventType::Char, wparam, lparam, static_cast<WCHAR>(wparam));
      break;
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      if (lparam != 0) {
        handled = true;
        result = ::SendMessageW(reinterpret_cast<HWND>(lparam), message + kReflectOffset, wparam,
                                lparam);
      }
      break;
    case WM_MOUSEMOVE:
      OnMouseMoveMessage(wparam, lparam);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
      OnButtonDownMessage(message, wparam, lparam);
      break;
    case WM_LBUTTONUP:
      last_mouse_pt_ = PointFromLParam(lparam);
      if (click_ != nullptr) {
        ::ReleaseCapture();
        mouse_captured_ = false;
        if (window_alive.expired() || click_ == nullptr)
          break;
        SendToControl(click_, EventType::ButtonUp, wparam, lparam);
        if (!window_alive.expired())
          click_ = nullptr;
      }
      break;
    case WM_MOUSEWHEEL: {
      POINT pt = PointFromLParam(lparam);
      ::ScreenToClient(hwnd_, &pt);
      last_mouse_pt_ = pt;
      Control* control = FindOwnControl(pt);
      if (control != nullptr) {
        const int delta = GET_WHEEL_DELTA_WPARAM(wparam);
        SendToControl(control, EventType::ScrollWheel,
                      static_cast<WPARAM>(static_cast<LONG_PTR>(delta)), lparam);
      }
      break;
    }
    case WM_MOUSEHOVER:
      handled = OnMouseHoverMessage(wparam, lparam);
      break;
    case WM_MOUSELEAVE:
      if (tooltip_ != nullptr)
        ::SendMessageW(tooltip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool_info_));
      if (mouse_tracking_)
        ::SendMessageW(hwnd_, WM_MOUSEMOVE, 0, static_cast<LPARAM>(-1));
      if (!window_alive.expired())
        mouse_tracking_ = false;
      break;
    case kDelayedCleanupMessage:
      DeleteDelayedCleanup();
      break;
    default:
      break;
  }
  if (window_alive.expired()) {
    // The window went away inside its own handling: report the message as handled.
    handled = true;
    return 0;
  }
  return result;
}

void Window::OnMouseMoveMessage(WPARAM wparam, LPARAM lparam) {
  if (!mouse_tracking_) {
    TRACKMOUSEEVENT track = {};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = hwnd_;
    track.dwHoverTime = tooltip_ != nullptr
                            ? static_cast<DWORD>(::SendMessageW(tooltip_, TTM_GETDELAYTIME,
                                                                TTDT_INITIAL, 0))
                            : kDefaultHoverMs;
    ::TrackMouseEvent(&track);
    mouse_tracking_ = true;
  }
  const POINT pt = PointFromLParam(lparam);
  last_mouse_pt_ = pt;
  Control* candidate = FindControl(pt);
  if (candidate != nullptr && candidate->GetWindow() != this)
    return;
  std::weak_ptr<velt::WeakFlag> window_alive = GetWeakFlag();
  std::weak_ptr<velt::WeakFlag> candidate_alive;
  if (candidate != nullptr)
    candidate_alive = candidate->GetWeakFlag();
  if (hover_ != nullptr && hover_ != candidate) {
    SendToControl(hover_, EventType::MouseLeave, wparam, lparam);
    if (window_alive.expired())
      return;
    hover_ = nullptr;
    if (tooltip_ != nullptr)
      ::SendMessageW(tooltip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool_info_));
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
  if (click_ != nullptr)
    SendToControl(click_, EventType::MouseMove, wparam, lparam);
  else if (candidate != nullptr)
    SendToControl(candidate, EventType::MouseMove, wparam, lparam);
}

bool Window::OnMouseHoverMessage(WPARAM wparam, LPARAM lparam) {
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
  tooltip_text_ = control->GetToolTipText();
  tool_info_ = TOOLINFOW{};
  tool_info_.cbSize = sizeof(TOOLINFOW);
  tool_info_.uFlags = TTF_IDISHWND;
  tool_info_.hwnd = hwnd_;
  tool_info_.uId = reinterpret_cast<UINT_PTR>(hwnd_);
  tool_info_.hinst = ModuleInstance();
  tool_info_.lpszText = &tooltip_text_[0];
  tool_info_.rect = control->GetPos();
  if (tooltip_ == nullptr) {
    tooltip_ = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr,
                                 WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                                 ModuleInstance(), nullptr);
    if (tooltip_ != nullptr)
      ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool_info_));
  }
  if (tooltip_ != nullptr) {
    ::SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, control->GetToolTipWidth());
    ::SendMessageW(tooltip_, TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool_info_));
    ::SendMessageW(tooltip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool_info_));
  }
  return true;
}

void Window::OnButtonDownMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  ::SetFocus(hwnd_);
  last_mouse_pt_ = PointFromLParam(lparam);
  Control* control = FindOwnControl(last_mouse_pt_);
  if (control == nullptr)
    return;
  std::weak_ptr<velt::WeakFlag> window_alive = GetWeakFlag();
  std::weak_ptr<velt::WeakFlag> control_alive = control->GetWeakFlag();
  auto gone = [&]() { return window_alive.expired() || control_alive.expired(); };

  if (message == WM_LBUTTONDOWN)
    click_ = control;
  if (message != WM_LBUTTONDBLCLK) {
    control->SetFocus();
    if (gone())
      return;
  }
  ::SetCapture(hwnd_);
  mouse_captured_ = true;
  switch (message) {
    case WM_LBUTTONDOWN:
      SendToControl(control, EventType::ButtonDown, wparam, lparam);
      break;
    case WM_LBUTTONDBLCLK:
      SendToControl(control, EventType::RawDoubleClick, wparam, lparam);
      if (!gone())
        click_ = control;
      break;
    default:
      SendToControl(control, EventType::RButtonDown, wparam, lparam);
      if (!gone())
        click_ = control;
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Painting

void Window::SetWindowAlpha(int alpha) {
  if (root_ == nullptr)
    return;
  window_alpha_ = alpha;
  const RECT pos = root_->GetPos();
  ::InvalidateRect(hwnd_, &pos, FALSE);
  if ((::GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) & WS_EX_LAYERED) != 0)
    ::PostMessageW(hwnd_, WM_PAINT, 0, 0);
}

void Window::FadeIn() {
  if (root_ == nullptr || !GlobalResources::IsNewSystem())
    return;
  AnimationPlayer* player = root_->GetAnimationSet().SetFadeAlpha(true);
  window_alpha_ = 0;
  if (player != nullptr) {
    auto step = BindWeak([this](int alpha) { SetWindowAlpha(alpha); });
    player->SetCallback([step](int alpha) { step(alpha); });
  }
  root_->SetVisibleAnimated(true);
}

void Window::AutoSizeToRoot(bool at_origin) {
  SIZE size = root_->EstimateSize(SIZE{99999, 99999});
  size.cx = std::max<LONG>(size.cx, root_->GetMinWidth());
  if (root_->GetMaxWidth() >= 0)
    size.cx = std::min<LONG>(size.cx, root_->GetMaxWidth());
  size.cy = std::max<LONG>(size.cy, root_->GetMinHeight());
  if (root_->GetMaxHeight() >= 0)
    size.cy = std::min<LONG>(size.cy, root_->GetMaxHeight());
  if (at_origin) {
    ::MoveWindow(hwnd_, 0, 0, size.cx, size.cy, FALSE);
    return;
  }
  RECT window_rect = {};
  ::GetWindowRect(hwnd_, &window_rect);
  ::MoveWindow(hwnd_, window_rect.left, window_rect.top, size.cx, size.cy, TRUE);
}

void Window::ArrangeTree(const RECT& client) {
  if (root_->IsNeedsArrange()) {
    root_->SetPos(client);
    FreeOffscreenBitmap();
    return;
  }
  for (int pass = 0; pass < kMaxArrangePasses; ++pass) {
    Control* pending = root_->FindControl(
        [](Control* control, void*) -> Control* {
          return control->IsNeedsArrange() ? control : nullptr;
        },
        nullptr, kFindVisible | kFindMeFirst);
    if (pending == nullptr)
      break;
    pending->SetPos(pending->GetPos());
  }
}

bool Window::MakeOffscreenBitmap(const RECT& client) {
  FreeOffscreenBitmap();
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  HDC reference = paint_dc_;
  BITMAPINFO info = Dib32Info(width, height);
  void* bits = nullptr;
  offscreen_bitmap_ = ::CreateDIBSection(reference, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  offscreen_dc_ = ::CreateCompatibleDC(reference);
  layered_painting_ = !shadow_.IsShadowAttached();
  if (offscreen_bitmap_ == nullptr || offscreen_dc_ == nullptr || bits == nullptr) {
    // A zero-sized client has no pixels; keep the DC so that painting has a target.
    offscreen_bits_ = nullptr;
    offscreen_size_ = SIZE{0, 0};
    return offscreen_dc_ != nullptr;
  }
  offscreen_bits_ = static_cast<BYTE*>(bits);
  offscreen_size_ = SIZE{width, height};
  return true;
}

void Window::FreeOffscreenBitmap() {
  if (offscreen_dc_ != nullptr) {
    ::DeleteDC(offscreen_dc_);
    offscreen_dc_ = nullptr;
  }
  if (offscreen_bitmap_ != nullptr) {
    ::DeleteObject(offscreen_bitmap_);
    offscreen_bitmap_ = nullptr;
  }
  offscreen_bits_ = nullptr;
  offscreen_size_ = SIZE{0, 0};
}

void Window::ClearRect(const RECT& rc) {
  if (offscreen_bits_ == nullptr)
    return;
  const RECT area = Intersect(rc, RECT{0, 0, offscreen_size_.cx, offscreen_size_.cy});
  const int width = area.right - area.left;
  if (width <= 0)
    return;
  for (int y = area.top; y < area.bottom; ++y) {
    BYTE* row = offscreen_bits_ +
                (static_cast<size_t>(offscreen_size_.cy - 1 - y) * offscreen_size_.cx + area.left) * 4;
    std::fill(row, row + static_cast<size_t>(width) * 4, BYTE{0});
  }
}

DWORD Window::GetOffscreenPixel(int x, int y) const {
  if (offscreen_bits_ == nullptr || x < 0 || y < 0 || x >= offscreen_size_.cx ||
      y >= offscreen_size_.cy) {
    return 0;
  }
  const BYTE* pixel =
      offscreen_bits_ + (static_cast<size_t>(offscreen_size_.cy - 1 - y) * offscreen_size_.cx + x) * 4;
  return (static_cast<DWORD>(pixel[3]) << 24) | (static_cast<DWORD>(pixel[2]) << 16) |
         (static_cast<DWORD>(pixel[1]) << 8) | pixel[0];
}

void Window::RepairAlpha(const RECT& paint) {
  if (offscreen_bits_ == nullptr || root_ == nullptr)
    return;
  Box* root_box = dynamic_cast<Box*>(root_);
  const RECT content = root_box != nullptr ? root_box->GetContentPos() : root_->GetPos();
  const RECT bounds = RECT{0, 0, offscreen_size_.cx, offscreen_size_.cy};
  auto set_opaque = [this](int x, int y) {
    offscreen_bits_[(static_cast<size_t>(offscreen_size_.cy - 1 - y) * offscreen_size_.cx + x) * 4 +
                    3] = 255;
  };

  if (shadow_.IsShadowAttached() && render_offset_.x == 0 && render_offset_.y == 0) {
    const RECT region = Intersect(Intersect(paint, content), bounds);
    RECT padding = {0, 0, 0, 0};
    if (root_box != nullptr && root_box->GetLayout() != nullptr)
      padding = root_box->GetLayout()->GetPadding();
    const RECT inset = {padding.left + 1, padding.top + 1, padding.right + 1, padding.bottom + 1};
    const RECT root_rect = root_->GetPos();
    for (int y = region.top; y < region.bottom; ++y) {
      const bool row_inside = y >= inset.top && y < root_rect.bottom - inset.bottom;
      for (int x = region.left; x < region.right; ++x) {
        if (row_inside || (x >= inset.left && x < root_rect.right - inset.right))
          set_opaque(x, y);
      }
    }
    return;
  }
  const RECT& custom = custom_shadow_;
  if (custom.left > 0 || custom.top > 0 || custom.right > 0 || custom.bottom > 0) {
    const RECT inner = {content.left + custom.left, content.top + custom.top,
                        content.right - custom.right, content.bottom - custom.bottom};
    const RECT region = Intersect(Intersect(paint, inner), bounds);
    for (int y = region.top; y < region.bottom; ++y) {
      for (int x = region.left; x < region.right; ++x)
        set_opaque(x, y);
    }
  }
}

void Window::Paint() {
  if (::IsIconic(hwnd_)) {
    PAINTSTRUCT ps = {};
    ::BeginPaint(hwnd_, &ps);
    ::EndPaint(hwnd_, &ps);
    return;
  }
  if (paint_dc_ == nullptr)
    paint_dc_ = ::GetDC(hwnd_);
  if (update_needed_ && root_ != nullptr && root_->IsNeedsArrange() &&
      (root_->GetFixedWidth() == kSizeAuto || root_->GetFixedHeight() == kSizeAuto)) {
    AutoSizeToRoot(false);
  }

  RECT paint = {};
  if (!::GetUpdateRect(hwnd_, &paint, FALSE) && !first_layout_)
    return;

  RECT client = {};
  ::GetClientRect(hwnd_, &client);
  RECT window_rect = {};
  ::GetWindowRect(hwnd_, &window_rect);
  const int screen_width = ::GetSystemMetrics(SM_CXSCREEN);
  const int screen_height = ::GetSystemMetrics(SM_CYSCREEN);
  // The system clips the invalid rect of a window partly off-screen at the screen edge; such a
  // window must still be drawn whole into its layered image.
  if (window_rect.left < 0 && paint.left == -window_rect.left)
    paint.left = client.left;
  if (window_rect.top < 0 && paint.top == -window_rect.top)
    paint.top = client.top;
  if (window_rect.right > screen_width && paint.right == screen_width - window_rect.left)
    paint.right = client.right;
  if (window_rect.bottom > screen_height && paint.bottom == screen_height - window_rect.top)
    paint.bottom = client.bottom;

  PAINTSTRUCT ps = {};
  HDC target = ::BeginPaint(hwnd_, &ps);
  if (root_ == nullptr) {
    ::EndPaint(hwnd_, &ps);
    return;
  }

  if (update_needed_) {
    update_needed_ = false;
    if (!::IsRectEmpty(&client)) {
      ArrangeTree(client);
      if (first_layout_) {
        first_layout_ = false;
        FadeIn();
      }
    }
  }
  if (root_ == nullptr) {  // a paint-time listener may have detached the tree
    ::EndPaint(hwnd_, &ps);
    return;
  }

  if (offscreen_dc_ == nullptr) {
    MakeOffscreenBitmap(client);
    paint = client;
  }
  if (offscreen_dc_ == nullptr) {
    ::EndPaint(hwnd_, &ps);
    return;
  }

  ClearRect(paint);
  HGDIOBJ old_bitmap = ::SelectObject(offscreen_dc_, offscreen_bitmap_);
  {
    POINT origin = {};
    ::GetWindowOrgEx(offscreen_dc_, &origin);
    RECT clip_rect = paint;
    ::OffsetRect(&clip_rect, -origin.x, -origin.y);
    ScopedClip clip;
    clip.Clip(offscreen_dc_, clip_rect);
    POINT saved = {};
    ::OffsetWindowOrgEx(offscreen_dc_, render_offset_.x, render_offset_.y, &saved);
    root_->Paint(offscreen_dc_, paint);
    ::SetWindowOrgEx(offscreen_dc_, saved.x, saved.y, nullptr);

    RepairAlpha(paint);

    if (layered_) {
      POINT position = {window_rect.left, window_rect.top};
      SIZE size = {client.right - client.left, client.bottom - client.top};
      POINT source = {0, 0};
      BLENDFUNCTION blend = {AC_SRC_OVER, 0, static_cast<BYTE>(window_alpha_), AC_SRC_ALPHA};
      ::UpdateLayeredWindow(hwnd_, nullptr, &position, &size, offscreen_dc_, &source, 0, &blend,
                            ULW_ALPHA);
    } else {
      ::BitBlt(target, paint.left, paint.top, paint.right - paint.left, paint.bottom - paint.top,
               offscreen_dc_, paint.left, paint.top, SRCCOPY);
    }
    ::EndPaint(hwnd_, &ps);
    ::SelectObject(offscreen_dc_, old_bitmap);
  }
}

}  // namespace ui
