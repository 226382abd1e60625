#ifndef APP_WINDOW_SHELL_WINDOWS_PLACEHOLDER_H_
#define APP_WINDOW_SHELL_WINDOWS_PLACEHOLDER_H_

// PLACEHOLDER: the windows manager, tray icon and global hot keys are built on their own branch;
// this file only gives the client program the names it calls until that branch is merged, and is
// deleted then. It keeps the flags and hot-key registrations real (the close sequence and the hot
// keys depend on them) and shows no window.

#include <windows.h>

#include <string>

class WindowsManager {
 public:
  static WindowsManager* GetInstance();

  void InitTrayIcon();
  void RemoveTrayIcon();
  void ShowDomainWnd(bool switching);
  void CloseAllWindows();
  void DestroyAllWindowsForQuit();
  void ClearPendingMessage();

  bool exit_requested = false;
  bool force_quit = false;
  bool quitting = false;
  bool has_pending_message = false;
  std::string pending_message_id;
};

namespace HotKeyRegistry {
bool Register(HWND window, int code);
bool UnregisterAll(HWND window);
}  // namespace HotKeyRegistry

std::wstring HotKeyToText(int code);

#endif  // APP_WINDOW_SHELL_WINDOWS_PLACEHOLDER_H_
