#ifndef APP_SERVICE_CHAT_HELPER_CLIENT_HOST_H_
#define APP_SERVICE_CHAT_HELPER_CLIENT_HOST_H_

#include "app/service/chat_helper_host.h"

namespace orbanel_service {

// The chat assistant's browser side in the client: engine tasks on the UI thread, a popup
// browser of the browser client with a request context of its own, and the browser client's
// close callbacks.
class ClientChatHelperHost : public ChatHelperHost {
 public:
  void PostDelayedTask(std::function<void()> task, int delay_ms) override;
  bool CreateAssistantBrowser(const std::string& url, const std::wstring& title, int width,
                              int height) override;
  std::unique_ptr<Registration> AddBrowserClosedCallback(
      std::function<void(HWND)> callback) override;
};

}  // namespace orbanel_service

#endif  // APP_SERVICE_CHAT_HELPER_CLIENT_HOST_H_
