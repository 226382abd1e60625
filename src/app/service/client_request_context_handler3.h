#ifndef APP_SERVICE_CLIENT_REQUEST_CONTEXT_HANDLER3_H_
#define APP_SERVICE_CLIENT_REQUEST_CONTEXT_HANDLER3_H_

#include "include/cef_request_context_handler.h"

namespace orbanel_service {

// The request context of the chat assistant's browser: it behaves as the browser client's other
// request contexts (Flash content runs without a click to play). Any thread of the browser
// process; touches only its arguments.
class ClientRequestContextHandler3 : public CefRequestContextHandler {
 public:
  bool OnBeforePluginLoad(const CefString& mime_type, const CefString& plugin_url,
                          bool is_main_frame, const CefString& top_origin_url,
                          CefRefPtr<CefWebPluginInfo> plugin_info,
                          PluginPolicy* plugin_policy) override;

 private:
  IMPLEMENT_REFCOUNTING(ClientRequestContextHandler3);
};

}  // namespace orbanel_service

#endif  // APP_SERVICE_CLIENT_REQUEST_CONTEXT_HANDLER3_H_
