/*
 * Implements the registry-bound base window. Create registers the object with WindowsManager
 * before making the native window, and OnDestroy removes the entry again. A thread-local flag
 * remembers a refused registration, so DeleteIfNotCreated knows whether the caller still owns the
 * object.
 */
#include "app/window/window_ex.h"

#include "app/window/windows_manager.h"

namespace {

// It is kept per thread and reset at each Create, so it reflects only the latest Create on this
// thread.
thread_local bool last_create_refused = false;

HICON LoadAppIcon(int size_x_metric, int size_y_metric) {
  // LR_SHARED returns the system's cached icon for the module, sized by the given system metrics.
  return static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr),
                                         MAKEINTRESOURCEW(WindowEx::kAppIconId), IMAGE_ICON,
                                         ::GetSystemMetrics(size_x_metric),
                                         ::GetSystemMetrics(size_y_metric), LR_SHARED));
}

}  // namespace

HWND WindowEx::Create(HWND parent, const wchar_t* window_name, DWORD style, DWORD ex_style,
                      bool layered, const RECT& rc) {
  last_create_refused = false;
  if (!WindowsManager::GetInstance()->RegisterWindow(this, GetWindowClassName(), GetWindowId())) {
    last_create_refused = true;
    return nullptr;
  }
  // Registering first lets a quitting manager refuse creation before any native window exists.
  HWND hwnd = ui::WindowImplBase::Create(parent, window_name, style, ex_style, layered, rc);
  if (hwnd == nullptr) {
    // Without any native window the object is the caller's again: no entry may point at it.
    if (ui::Window::NoNativeWindowMade())
      Unregister();
    return nullptr;
  }
  // Shared icons are owned by the system; nothing to free.
  ::SendMessageW(hwnd, WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(LoadAppIcon(SM_CXICON, SM_CYICON)));
  ::SendMessageW(hwnd, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(LoadAppIcon(SM_CXSMICON, SM_CYSMICON)));
  return hwnd;
}

void WindowEx::DeleteIfNotCreated(WindowEx* window) {
  // A native window that was made but failed later deletes itself, so deleting it here as well
  // would free it twice.
  if (last_create_refused || ui::Window::NoNativeWindowMade())
    delete window;
}

LRESULT WindowEx::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE && !::IsWindowEnabled(GetHWND())) {
    ::SetForegroundWindow(GetHWND());
    return 0;
  }
  if (message == WM_KILLFOCUS)
    KillFocus();
  return ui::WindowImplBase::HandleMessage(message, wparam, lparam);
}

LRESULT WindowEx::OnDestroy(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  Unregister();
  handled = false;
  return ui::WindowImplBase::OnDestroy(message, wparam, lparam, handled);
}

void WindowEx::Unregister() {
  WindowsManager::GetInstance()->UnregisterWindow(GetWindowClassName(), GetWindowId());
}

void WindowEx::BringToFront() {
  HWND hwnd = GetHWND();
  // A handle that was never created or is already destroyed is ignored.
  if (!::IsWindow(hwnd))
    return;
  if (::IsIconic(hwnd))
    ::ShowWindow(hwnd, SW_RESTORE);
  else
    ::SetForegroundWindow(hwnd);
}
