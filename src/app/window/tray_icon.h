#ifndef APP_WINDOW_TRAY_ICON_H_
#define APP_WINDOW_TRAY_ICON_H_

#include <windows.h>
#include <shellapi.h>

#include <map>
#include <vector>

#include "app/window/tray_icon_delegate.h"

// The client's icon in the notification area: one icon per agent status, blinking while a new
// message waits, added again when the shell restarts, and the mouse on it handed to a delegate
// (the windows manager). The icon key is frame + status * number of frames.
//
// Made on first use and never deleted. Thread: UI thread only.
class TrayIcon {
 public:
  // The notification entry's id and callback message, and the blink timer.
  static constexpr UINT kIconId = 1;
  static constexpr UINT kCallbackMessage = WM_USER + 1;
  static constexpr UINT_PTR kBlinkTimerId = 1;
  static constexpr int kBlinkIntervalMs = 300;
  static constexpr int kStartStatus = 3;
  static constexpr int kStatusCount = 5;
  // Waits between the tries of a failed add.
  static constexpr DWORD kAddRetryWaitMs = 5000;
  static constexpr wchar_t kTip[] = L"CorvaneTessaly";
  static constexpr wchar_t kWindowClass[] = L"orbanel_tray_icon_class_name";
  static constexpr wchar_t kWindowTitle[] = L"orbanel_tray_icon_wnd_name";

  static TrayIcon* GetInstance();

  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;
  virtual ~TrayIcon();

  // The executable's icon resource of status |status| (0 to 4) and blink frame |frame|.
  static int IconResourceId(int status, int frame);

  // Loads the status icons, makes the hidden tray window and shows the start status.
  void Init(TrayIconDelegate* delegate);
  // Replaces the icon of every key (tests and the set-up).
  void SetIcons(const std::map<int, HICON>& icons) { icons_ = icons; }

  // Shows blink frame |frame| of the current status.
  void SetIcon(int frame);
  // Adds or modifies the notification entry.
  void Update(HICON icon, const wchar_t* tip);
  void StartBlink();
  void StopBlink();
  // Removes the notification entry.
  void Remove();

  int status() const { return status_; }
  // The agent status shown from the next SetIcon (the bridge maps the page's 1-5 to 0-4).
  void set_status(int status) { status_ = status; }
  HWND window() const { return window_; }
  // The key of the icon shown last; -1 before any.
  int shown_key() const { return shown_key_; }
  // How many times the entry was handed to the shell (added or modified).
  int shell_updates() const { return shell_updates_; }

  static LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  TrayIcon() = default;

  LRESULT OnTimer(WPARAM timer_id);
  LRESULT OnTrayCallback(WPARAM id, LPARAM mouse_message);
  void OnTaskbarCreated();
  void CreateTrayWindow();
  NOTIFYICONDATAW MakeEntry(HICON icon, const wchar_t* tip) const;

  HWND window_ = nullptr;
  std::vector<int> frames_;
  std::map<int, HICON> icons_;
  int blink_interval_ms_ = 0;
  int frame_counter_ = 0;
  TrayIconDelegate* delegate_ = nullptr;
  UINT taskbar_created_message_ = 0;
  int status_ = 0;
  int shown_key_ = -1;
  int shell_updates_ = 0;
  bool icon_added_ = false;
  bool blinking_ = false;
};

#endif  // APP_WINDOW_TRAY_ICON_H_
