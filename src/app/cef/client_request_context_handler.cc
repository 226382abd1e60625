#include "app/cef/client_request_context_handler.h"

bool ClientRequestContextHandler::OnBeforePluginLoad(const CefString& mime_type,
                                                     const CefString& plugin_url,
                                                     bool is_main_frame,
                                                     const CefString& top_origin_url,
                                                     CefRefPtr<CefWebPluginInfo> plugin_info,
                                                     PluginPolicy* plugin_policy) {
  if (*plugin_policy != PLUGIN_POLICY_ALLOW && mime_type.ToString() == "application/x-shockwave-flash") {
    *plugin_policy = PLUGIN_POLICY_ALLOW;
    return true;
  }
  return false;
}
