#ifndef APP_WINDOW_WINDOWS_MANAGER_H_
#define APP_WINDOW_WINDOWS_MANAGER_H_

#include <windows.h>

#include <list>
#include <map>
#include <string>
#include <utility>

#include "app/window/tray_icon_delegate.h"
#include "json/json.h"
#include "ui/core/window_impl_base.h"

class NoticeWnd;

// The client's application shell: the registry of the client's own skinned windows by class name
// and window id, the message-only window that takes a second start's call link, the pending new
// message and the open desktop notices, the connection-status box, and the way to the main
// browser window and its page. It receives the tray icon's mouse events and the tray menu's quit.
//
// Made on first use and never destroyed. Thread: the engine's UI thread only; nothing is locked,
// so the first use must be on that thread too.
class WindowsManager : public TrayIconDelegate, public MainTrayMenuDelegate {
 public:
  // The hand-over window's class name and title, the message a second start sends to it, and the
  // shared memory that carries the link's text (UTF-16, NUL-ended).
  static constexpr wchar_t kHandOverWindowName[] = L"WM_USER_MESSAGE_TO_CALL";
  static constexpr UINT kHandOverMessage = WM_USER + 8888;
  static constexpr wchar_t kHandOverMappingName[] = L"Corvane_Tessaly_SharedMemory";
  static constexpr DWORD kHandOverMappingBytes = 1000;
  // Notices: at most this many stay open; each takes a place this high, the window that high.
  static constexpr int kMaxNotices = 3;
  static constexpr int kNoticePlace = 100;
  static constexpr int kNoticeHeight = 90;
  static constexpr int kNoticeWidth = 290;
  static constexpr int kNoticeSequenceLimit = 10000;
  // The style of the notice and connection windows: caption, system menu, sizing frame,
  // minimise box (the skinned window draws none of them).
  static constexpr DWORD kShellWindowStyle = 0x00CE0000;
  static constexpr DWORD kTopToolExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  // The re-login after "立即登录" waits this long on the UI thread.
  static constexpr int kReloginDelayMs = 2000;

  using NoticeList = std::list<std::pair<int, NoticeWnd*>>;

  static WindowsManager* GetInstance();

  WindowsManager(const WindowsManager&) = delete;
  WindowsManager& operator=(const WindowsManager&) = delete;

  // Registry. RegisterWindow is false once quitting; a taken (class, id) is replaced.
  bool RegisterWindow(ui::WindowImplBase* window, const std::wstring& class_name,
                      const std::wstring& window_id);
  void UnregisterWindow(const std::wstring& class_name, const std::wstring& window_id);
  // The registered window whose native handle is still a window, else null.
  ui::WindowImplBase* GetWindow(const std::wstring& class_name, const std::wstring& window_id);
  // Every registered window whose handle is still a window, by class name then id.
  std::list<ui::WindowImplBase*> GetAllWindows();
  // Asks every registered window, then every notice, to close with the value 1.
  void CloseAllWindows();
  // The quit clean-up: no window may register from now on, and every registered window and
  // notice still alive is destroyed at once.
  void DestroyAllWindowsForQuit();

  // Main window and page.
  void ShowMainBrowser(const std::string& script, const std::string& url);
  void NotifyMessage(const std::string& message_id);
  void ActivateMainWindow();
  void SetPendingMessage(const std::string& message_id);
  void ClearPendingMessage();

  // Tray.
  void LeftClick() override;
  void LeftDoubleClick() override;
  void RightClick() override;
  void RightDoubleClick() override;
  void OnQuit() override;
  void InitTrayIcon();
  // Removes the icon from the notification area (quit clean-up).
  void RemoveTrayIcon();

  // Other windows.
  void ShowDomainWnd(bool switching);
  void ShowNotice(const std::string& message_id, const Json::Value& notice, int close_delay_ms);
  void OnNetworkStatus(const std::string& status, const std::string& staff_name);

  // The open notices, oldest first (read and changed by the notices themselves).
  NoticeList& notices() { return notices_; }
  HWND hand_over_window() const { return hand_over_window_; }

  // Flags read and set by the browser client, the domain and update windows.
  bool quitting = false;
  bool exit_requested = false;
  bool has_pending_message = false;
  bool force_quit = false;
  std::string pending_message_id;

  // The hand-over window's procedure (second start's call link).
  static LRESULT CALLBACK HandOverWndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  WindowsManager();
  ~WindowsManager() = default;

  void CreateHandOverWindow();
  // The text a second start left in the shared memory; empty when there is none.
  static std::wstring ReadHandOverText();
  void OnHandOver();
  // Shows the main window (restored when minimised) and brings it forward; false when the host
  // handle is not a window.
  static bool ShowHostWindow(HWND host, bool log);

  std::map<std::wstring, std::map<std::wstring, ui::WindowImplBase*>> windows_;
  NoticeList notices_;
  HWND hand_over_window_ = nullptr;
  int notice_sequence_ = 0;
  bool repeat_reconnect_ = false;
  bool kicked_ = false;
};

#endif  // APP_WINDOW_WINDOWS_MANAGER_H_
