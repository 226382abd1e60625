#include "app/service/client_request_context_handler3.h"

namespace orbanel_service {

bool ClientRequestContextHandler3::OnBeforePluginLoad(const CefString& mime_type,
                                                      const CefString& plugin_url,
                                                      bool is_main_frame,
                                                      const CefString& top_origin_url,
                                                      CefRefPtr<CefWebPluginInfo> plugin_info,
                                                      PluginPolicy* plugin_policy) {
  if (*plugin_policy != PLUGIN_POLICY_ALLOW &&
      mime_type.ToString() == "application/x-shockwave-flash") {
    *plugin_policy = PLUGIN_POLICY_ALLOW;
    return true;
  }
  return false;
}

}  // namespace orbanel_service
