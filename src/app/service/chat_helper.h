#ifndef APP_SERVICE_CHAT_HELPER_H_
#define APP_SERVICE_CHAT_HELPER_H_

#include <windows.h>

#include <memory>
#include <string>

#include "app/service/chat_helper_host.h"
#include "app/service/chat_window_rules.h"
#include "base/callback/weak_callback.h"

namespace orbanel_service {

// The chat assistant: a small popup browser with the web application's quick replies that sits
// against the chat window of WeChat or QQ while one is in front, and pastes (and sends) a chosen
// text into it. Its open state is the setting "chatHelperOpen" (false while it is shown).
//
// UI thread only. One per process, a static object destroyed at exit; the follow loop's tasks
// are bound to it weakly.
class ChatHelper : public velt::SupportWeakCallback {
 public:
  static constexpr wchar_t kWindowClass[] = L"CefBrowserWindow";
  static constexpr wchar_t kWindowTitle[] = L"CorvaneTessaly聊天助手";

  static ChatHelper* GetInstance();

  // Opens the assistant, or closes it when the setting says it is open. True when it opened.
  bool Toggle();
  // Pastes |text| (UTF-8) into the followed chat window and, with |send|, sends it. Nothing is
  // typed unless that window came to the front and the clipboard holds the text.
  void SendMessage(const std::string& text, bool send);
  // Told the window of every browser that closes.
  void OnBrowserClosed(HWND window);
  // One step of the follow loop; the next runs 100 ms later while the assistant exists.
  void FollowTick();

  // The assistant's window, or null.
  static HWND FindAssistantWindow();

  bool shown() const { return shown_; }
  HWND dock_target() const { return dock_target_; }
  DockKind dock_kind() const { return dock_kind_; }

  // Test seam: the browser side (null restores the client's own); registers for browser closes
  // there.
  void SetHostForTesting(ChatHelperHost* host);

  ChatHelper();
  ~ChatHelper() override;

 private:
  ChatHelperHost* host() const;
  void RegisterForBrowserCloses();
  void ResetFollowState();
  // The chat window in front that the assistant should sit against, with its kind.
  HWND FindTarget(DockKind* kind);
  void DockBeside(HWND assistant, HWND target, DockKind kind);
  void CentreOrHide(HWND assistant, bool have_target);
  void PostNextTick();

  std::unique_ptr<ChatHelperHost> client_host_;
  ChatHelperHost* test_host_ = nullptr;
  std::unique_ptr<ChatHelperHost::Registration> close_registration_;

  bool shown_ = false;
  bool was_foreground_ = false;
  RECT last_rect_ = {};
  HWND assistant_ = nullptr;  // the window the follow loop last found
  HWND tracked_qq_ = nullptr;
  HWND dock_target_ = nullptr;
  DockKind dock_kind_ = kDockNone;
  bool centred_once_ = false;
};

}  // namespace orbanel_service

#endif  // APP_SERVICE_CHAT_HELPER_H_
