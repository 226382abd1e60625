#include "app/service/chat_helper_client_host.h"

#include <utility>

#include "app/cef/client_handler.h"
#include "app/service/client_request_context_handler3.h"
#include "app/utils/app_util.h"
#include "include/cef_browser.h"
#include "include/cef_request_context.h"
#include "include/wrapper/cef_closure_task.h"

namespace orbanel_service {
namespace {

class CloseRegistration : public ChatHelperHost::Registration {
 public:
  explicit CloseRegistration(orbanel_cef::BeforeCloseCallbacks::Subscription subscription)
      : subscription_(std::move(subscription)) {}

 private:
  orbanel_cef::BeforeCloseCallbacks::Subscription subscription_;
};

}  // namespace

void ClientChatHelperHost::PostDelayedTask(std::function<void()> task, int delay_ms) {
  CefPostDelayedTask(TID_UI, base::Closure(std::move(task)), delay_ms);
}

bool ClientChatHelperHost::CreateAssistantBrowser(const std::string& url,
                                                  const std::wstring& title, int width,
                                                  int height) {
  orbanel_cef::ClientHandler* client = orbanel_cef::ClientHandler::GetInstance();
  if (!client) return false;
  CefWindowInfo window;
  window.style = WS_SYSMENU;
  window.ex_style = WS_EX_TOOLWINDOW;
  window.x = CW_USEDEFAULT;
  window.y = CW_USEDEFAULT;
  window.width = width;
  window.height = height;
  window.window_name = title;
  window.parent_window = nullptr;
  CefRequestContextSettings context;
  context.cache_path = GetUserDataDir();
  CefRefPtr<CefRequestContext> request_context =
      CefRequestContext::CreateContext(context, new ClientRequestContextHandler3());
  return CefBrowserHost::CreateBrowser(window, client, url, CefBrowserSettings(), nullptr,
                                       request_context);
}

std::unique_ptr<ChatHelperHost::Registration> ClientChatHelperHost::AddBrowserClosedCallback(
    std::function<void(HWND)> callback) {
  orbanel_cef::ClientHandler* client = orbanel_cef::ClientHandler::GetInstance();
  if (!client) return nullptr;
  return std::unique_ptr<Registration>(
      new CloseRegistration(client->AddBeforeCloseCallback(std::move(callback))));
}

}  // namespace orbanel_service
