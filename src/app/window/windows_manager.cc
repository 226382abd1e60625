/*
 * Implements the shell's bookkeeping: a two-level map from class name and window id to windows,
 * filtered by IsWindow on every lookup so that dead entries are never returned. It also holds the
 * quit path that closes or destroys those windows and the notices. The pending message id is tied
 * to the tray icon's blinking: showing the main window clears the id and stops the blink. A
 * pending id is first handed to the page as a notifyMessage call. OnQuit only records the exit and
 * posts WM_CLOSE to the main host window.
 */
#include "app/window/windows_manager.h"

#include <vector>

#include "app/utils/js_string_escape.h"
#include "app/window/domain_wnd.h"
#include "app/window/main_browser.h"
#include "app/window/notice_wnd.h"
#include "app/window/tray_icon.h"
#include "app/window/tray_menu.h"
#include "base/log/log.h"
#include "ui/control/label.h"

WindowsManager* WindowsManager::GetInstance() {
  // The manager is never deleted, so the registry outlives every window that unregisters in
  // OnDestroy.
  static WindowsManager* manager = nullptr;
  if (manager == nullptr)
    manager = new WindowsManager();
  return manager;
}

// The hand-over window is made along with the instance, so the first GetInstance call also creates
// it.
WindowsManager::WindowsManager() { CreateHandOverWindow(); }

bool WindowsManager::RegisterWindow(ui::WindowImplBase* window, const std::wstring& class_name,
                                    const std::wstring& window_id) {
  if (quitting)
    return false;
  // operator[] creates the class's inner map on first use and overwrites an existing id, so an
  // older window with the same pair loses its entry.
  windows_[class_name][window_id] = window;
  return true;
}

void WindowsManager::UnregisterWindow(const std::wstring& class_name,
                                      const std::wstring& window_id) {
  auto it = windows_.find(class_name);
  // An unknown class or id does nothing; emptied inner maps stay in place.
  if (it != windows_.end())
    it->second.erase(window_id);
}

ui::WindowImplBase* WindowsManager::GetWindow(const std::wstring& class_name,
                                              const std::wstring& window_id) {
  auto it = windows_.find(class_name);
  if (it == windows_.end())
    return nullptr;
  auto entry = it->second.find(window_id);
  // An entry whose native window is gone is skipped, not erased.
  if (entry == it->second.end() || !::IsWindow(entry->second->GetHWND()))
    return nullptr;
  return entry->second;
}

std::list<ui::WindowImplBase*> WindowsManager::GetAllWindows() {
  std::list<ui::WindowImplBase*> result;
  for (const auto& by_class : windows_) {
    for (const auto& entry : by_class.second) {
      if (::IsWindow(entry.second->GetHWND()))
        result.push_back(entry.second);
    }
  }
  return result;
}

void WindowsManager::CloseAllWindows() {
  // The loop walks a copied list, so a window that unregisters while closing does not disturb it.
  for (ui::WindowImplBase* window : GetAllWindows())
    window->Close(1);
  for (const auto& notice : notices_) {
    if (::IsWindow(notice.second->GetHWND()))
      notice.second->Close(1);
  }
}

void WindowsManager::DestroyAllWindowsForQuit() {
  // The flag is set first, so RegisterWindow refuses any window created during the destruction.
  quitting = true;
  // Handles first: destroying a window changes the registry and the notice list.
  std::vector<HWND> handles;
  for (ui::WindowImplBase* window : GetAllWindows())
    handles.push_back(window->GetHWND());
  for (const auto& notice : notices_)
    handles.push_back(notice.second->GetHWND());
  for (HWND hwnd : handles) {
    if (::IsWindow(hwnd))
      ::DestroyWindow(hwnd);
  }
}

bool WindowsManager::ShowHostWindow(HWND host, bool log) {
  if (!::IsWindow(host)) {
    if (log)
      VLOG(LV_APP, "ShowMainBrowser hwnd is NULL");
    return false;
  }
  if (::IsIconic(host)) {
    if (log)
      VLOG(LV_APP, "ShowMainBrowser hwnd is IsIconic");
    ::ShowWindow(host, SW_RESTORE);
  } else {
    if (log)
      VLOG(LV_APP, "ShowMainBrowser hwnd is not IsIconic");
    ::ShowWindow(host, SW_SHOW);
  }
  ::SetForegroundWindow(host);
  return true;
}

void WindowsManager::ShowMainBrowser(const std::string& script, const std::string& url) {
  if (!main_browser::Exists())
    return;
  // The pending message and the blink are cleared even when the host handle then turns out not to
  // be a window.
  has_pending_message = false;
  pending_message_id.clear();
  TrayIcon::GetInstance()->StopBlink();
  if (!ShowHostWindow(main_browser::GetHostWindow(), true))
    return;
  // The script runs only after the window was shown; an empty script only shows it.
  if (!script.empty())
    main_browser::RunScript(script, url);
}

void WindowsManager::NotifyMessage(const std::string& message_id) {
  // The id is escaped for a single-quoted JavaScript string, so a quote in it cannot end the
  // literal.
  const std::string script =
      "window._nativeApi.notifyMessage('" + EscapeJsSingleQuoted(message_id) + "');";
  ShowMainBrowser(script, std::string());
  has_pending_message = false;
  // ShowMainBrowser has already cleared the id unless no main browser exists; this branch clears
  // it and stops the blink in that case too.
  if (!pending_message_id.empty()) {
    pending_message_id.clear();
    TrayIcon::GetInstance()->StopBlink();
  }
}

void WindowsManager::ActivateMainWindow() {
  // A pending message is handed to the page, which also shows the window. For example,
  // SetPendingMessage("m1") followed by a tray click runs notifyMessage('m1').
  if (has_pending_message && !pending_message_id.empty()) {
    NotifyMessage(pending_message_id);
    has_pending_message = false;
    pending_message_id.clear();
    return;
  }
  pending_message_id.clear();
  has_pending_message = false;
  TrayIcon::GetInstance()->StopBlink();
  if (main_browser::Exists())
    ShowHostWindow(main_browser::GetHostWindow(), false);
}

void WindowsManager::SetPendingMessage(const std::string& message_id) {
  pending_message_id = message_id;
  // A later id replaces an earlier one; only the latest pending message is delivered.
  has_pending_message = true;
}

void WindowsManager::ClearPendingMessage() {
  pending_message_id.clear();
  has_pending_message = false;
  TrayIcon::GetInstance()->StopBlink();
}

void WindowsManager::LeftClick() { ActivateMainWindow(); }
void WindowsManager::LeftDoubleClick() { ActivateMainWindow(); }

void WindowsManager::RightClick() {
  POINT point = {};
  ::GetCursorPos(&point);
  // The tray menu opens at the current cursor position, with this manager as its delegate for the
  // quit.
  ShowTrayMenu(this, point.x, point.y);
}

void WindowsManager::RightDoubleClick() {}

void WindowsManager::OnQuit() {
  if (!main_browser::Exists())
    return;
  // The request is recorded before the message is posted, so it is already set when WM_CLOSE
  // arrives.
  exit_requested = true;
  HWND host = main_browser::GetHostWindow();
  // A null handle would post WM_CLOSE to this thread's queue instead.
  if (::IsWindow(host))
    ::PostMessageW(host, WM_CLOSE, 0, 0);
}

void WindowsManager::InitTrayIcon() { TrayIcon::GetInstance()->Init(this); }

void WindowsManager::RemoveTrayIcon() { TrayIcon::GetInstance()->Remove(); }

void WindowsManager::ShowDomainWnd(bool switching) {
  // An existing domain window is reused: its mode and title take the new switching value before it
  // is raised.
  if (ui::WindowImplBase* window = GetWindow(L"DomainWnd", L"DomainWnd")) {
    if (auto* domain = dynamic_cast<DomainWnd*>(window))
      domain->set_switching(switching);
    if (auto* title = dynamic_cast<ui::Label*>(window->FindControl(L"title")))
      title->SetText(switching ? L"切换域名" : L"请输入域名");
    HWND hwnd = window->GetHWND();
    if (::IsWindow(hwnd)) {
      if (::IsIconic(hwnd))
        ::ShowWindow(hwnd, SW_RESTORE);
      else
        ::SetForegroundWindow(hwnd);
    }
    return;
  }
  WindowEx* window = new DomainWnd(switching);
  // In switching mode the window has no owner; otherwise the main window owns it, so it stays
  // above that window.
  HWND owner = switching ? nullptr : main_browser::GetHostWindow();
  HWND hwnd = window->Create(owner, L"CorvaneTessaly", kShellWindowStyle, 0, true);
  // A refused registration while quitting also gives null; DeleteIfNotCreated frees the object
  // only when no native window owns it.
  if (hwnd == nullptr) {
    WindowEx::DeleteIfNotCreated(window);
    return;
  }
  window->CenterWindow();
  ::ShowWindow(hwnd, SW_SHOWNORMAL);
}
