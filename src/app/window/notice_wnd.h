#ifndef APP_WINDOW_NOTICE_WND_H_
#define APP_WINDOW_NOTICE_WND_H_

#include <windows.h>

#include <string>

#include "app/window/window_ex.h"
#include "app/window/windows_manager.h"
#include "json/json.h"

// A desktop notice of a new message: placed by the windows manager at the bottom right of the
// work area above the open ones, it slides in from the right edge, shows the message's title and
// body, opens the conversation when clicked, closes itself after the close delay when the user
// wants that, and when it closes the notices above it move down one place.
//
// The animation steps are engine tasks that hold only the window handle. UI thread only.
class NoticeWnd : public WindowEx {
 public:
  // Sent to a notice: one below it has closed (move down when there is room); close now.
  static constexpr UINT kMoveDownMessage = WM_USER + 1;
  static constexpr UINT kCloseMessage = WM_USER + 2;
  static constexpr int kStepPx = 5;
  static constexpr int kSlideStepMs = 2;
  static constexpr int kMoveStepMs = 5;
  // The slide goes on until the window has moved its width and this much more.
  static constexpr int kSlideOvershoot = 10;

  NoticeWnd(const std::string& message_id, const Json::Value& notice, int close_delay_ms,
            int sequence);

  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  std::wstring GetWindowClassName() const override { return L"NoticeWnd"; }
  void InitWindow() override;
  LRESULT OnClose(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;
  std::wstring GetSkinFolder() override { return L"notice_wnd"; }
  std::wstring GetSkinFile() override { return L"notice_wnd.xml"; }
  std::wstring GetWindowId() const override;

  bool OnClicked(ui::EventArgs* event);

  const std::string& message_id() const { return message_id_; }
  int sequence() const { return sequence_; }

 private:
  // A click on the notice of a call-centre message: only the main window comes forward. False
  // when the main window is gone (the notice then stays).
  bool ShowMainWindowOnly();
  void OnMoveDown();
  // This notice's entry in the manager's notice list, or the list's end.
  WindowsManager::NoticeList::iterator FindEntry();

  std::string message_id_;
  Json::Value notice_;
  int close_delay_ms_;
  int sequence_;
};

// The animation steps, posted to the UI thread; each does nothing once the window is gone.
void NoticeSlideInStep(HWND hwnd, int moved, int close_delay_ms);
void NoticeMoveDownStep(HWND hwnd, int moved);
void NoticeCloseRequest(HWND hwnd);

#endif  // APP_WINDOW_NOTICE_WND_H_
