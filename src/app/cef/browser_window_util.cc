/*
 * Helpers for browser windows: telling the chat helper's window apart by its title, and restoring
 * or raising a window.
 */
#include "app/cef/browser_window_util.h"

#include "app/service/chat_helper.h"

namespace orbanel_cef {

bool IsChatHelperWindow(HWND window) {
  wchar_t title[1024] = {};
  ::GetWindowTextW(window, title, 1024);
  return ::lstrcmpiW(title, orbanel_service::ChatHelper::kWindowTitle) == 0;
}

void BringWindowForward(HWND window, bool show) {
  if (::IsIconic(window)) {
    ::ShowWindow(window, SW_RESTORE);
    // A restored window is not brought to the foreground unless the caller asked to show it.
    if (!show) return;
  } else if (show) {
    ::ShowWindow(window, SW_SHOW);
  }
  ::SetForegroundWindow(window);
}

}  // namespace orbanel_cef
