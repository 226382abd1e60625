#ifndef APP_CEF_CLIENT_REQUEST_CONTEXT_HANDLER_H_
#define APP_CEF_CLIENT_REQUEST_CONTEXT_HANDLER_H_

#include "include/cef_request_context_handler.h"

// The request context of the main browser: Flash content runs without a click to play. Any
// thread of the browser process; touches only its arguments.
class ClientRequestContextHandler : public CefRequestContextHandler {
 public:
  ClientRequestContextHandler() = default;
  bool OnBeforePluginLoad(const CefString& mime_type, const CefString& plugin_url,
                          bool is_main_frame, const CefString& top_origin_url,
                          CefRefPtr<CefWebPluginInfo> plugin_info,
                          PluginPolicy* plugin_policy) override;

 private:
  IMPLEMENT_REFCOUNTING(ClientRequestContextHandler);
};

#endif  // APP_CEF_CLIENT_REQUEST_CONTEXT_HANDLER_H_
