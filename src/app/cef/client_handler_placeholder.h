#ifndef APP_CEF_CLIENT_HANDLER_PLACEHOLDER_H_
#define APP_CEF_CLIENT_HANDLER_PLACEHOLDER_H_

// PLACEHOLDER for the browser client, which is built on another branch: the names the services
// call, with no browser client behind them yet (GetInstance gives null). The merge of the browser
// client deletes this file and its callers include "app/cef/client_handler.h" instead.

#include "app/cef/before_close_callbacks.h"
#include "include/cef_browser.h"
#include "include/cef_client.h"

namespace orbanel_cef {

class ClientHandler : public CefClient {
 public:
  // The one browser client; null before it exists.
  static ClientHandler* GetInstance();
  // The main browser; empty before it exists and after it closed.
  CefRefPtr<CefBrowser> main_browser;
  // |callback| is told the window of every browser about to close, while the subscription lives.
  BeforeCloseCallbacks::Subscription AddBeforeCloseCallback(BeforeCloseCallbacks::Callback callback);

 private:
  BeforeCloseCallbacks before_close_callbacks_;
  IMPLEMENT_REFCOUNTING(ClientHandler);
};

}  // namespace orbanel_cef

#endif  // APP_CEF_CLIENT_HANDLER_PLACEHOLDER_H_
