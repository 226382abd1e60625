#ifndef APP_SERVICE_CHAT_HELPER_HOST_H_
#define APP_SERVICE_CHAT_HELPER_HOST_H_

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

namespace orbanel_service {

// What the chat assistant needs of the browser client: delayed UI-thread tasks, its popup
// browser, and word of every browser that closes. The client's own host
// (ClientChatHelperHost) uses the engine; tests give their own. UI thread.
class ChatHelperHost {
 public:
  // Ends the registration when destroyed.
  class Registration {
   public:
    virtual ~Registration() = default;
  };

  virtual ~ChatHelperHost() = default;
  virtual void PostDelayedTask(std::function<void()> task, int delay_ms) = 0;
  // Starts creating the assistant's browser window (class "CefBrowserWindow", |title|, style
  // WS_SYSMENU, extended style WS_EX_TOOLWINDOW, no parent) on |url|; false when refused.
  virtual bool CreateAssistantBrowser(const std::string& url, const std::wstring& title, int width,
                                      int height) = 0;
  // |callback| is told the window of every browser that closes, until the registration ends.
  virtual std::unique_ptr<Registration> AddBrowserClosedCallback(
      std::function<void(HWND)> callback) = 0;
};

}  // namespace orbanel_service

#endif  // APP_SERVICE_CHAT_HELPER_HOST_H_
