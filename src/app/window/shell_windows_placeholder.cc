// PLACEHOLDER, deleted when the windows manager's branch is merged (see the header).
#include "app/window/shell_windows_placeholder.h"

#include <commctrl.h>

#include <map>
#include <vector>

#include "base/log/log.h"

// Made on the first call and never deleted.
WindowsManager* WindowsManager::GetInstance() {
  static WindowsManager* manager = new WindowsManager();
  return manager;
}

void WindowsManager::InitTrayIcon() {}
void WindowsManager::RemoveTrayIcon() {}

void WindowsManager::ShowDomainWnd(bool switching) {
  VLOG(LV_APP, "show domain window, switching:%d", switching ? 1 : 0);
}

void WindowsManager::CloseAllWindows() {}
// Only sets the quitting flag; no window is touched.
void WindowsManager::DestroyAllWindowsForQuit() { quitting = true; }

void WindowsManager::ClearPendingMessage() {
  pending_message_id.clear();
  has_pending_message = false;
}

namespace {
std::map<HWND, std::vector<int>>& Registrations() {
  static std::map<HWND, std::vector<int>> registrations;
  return registrations;
}
int g_next_id = 0xB000;
}  // namespace

// The code carries HOTKEYF_ modifier flags in bits 8 to 15 and the virtual key in the low byte, so
// (HOTKEYF_CONTROL << 8) | 'K' registers Ctrl+K. Ids count up from 0xB000, one per call.
bool HotKeyRegistry::Register(HWND window, int code) {
  UINT modifiers = 0;
  if (code & (HOTKEYF_ALT << 8)) modifiers |= MOD_ALT;
  if (code & (HOTKEYF_CONTROL << 8)) modifiers |= MOD_CONTROL;
  if (code & (HOTKEYF_SHIFT << 8)) modifiers |= MOD_SHIFT;
  const int id = g_next_id++;
  if (!::RegisterHotKey(window, id, modifiers, code & 0xFF)) return false;
  Registrations()[window].push_back(id);
  return true;
}

bool HotKeyRegistry::UnregisterAll(HWND window) {
  bool ok = true;
  // ok is placed last so that every id is unregistered even after a failure; the result is false
  // if any call fails. A window with no registrations yields true.
  for (int id : Registrations()[window]) ok = ::UnregisterHotKey(window, id) && ok;
  Registrations().erase(window);
  return ok;
}

std::wstring HotKeyToText(int code) {
  return L"hot key " + std::to_wstring(code);
}
