#include "app/service/client_request_context_handler3.h"

#include "app/cef/flash_plugin_policy.h"

namespace orbanel_service {

bool ClientRequestContextHandler3::OnBeforePluginLoad(const CefString& mime_type,
                                                      const CefString& plugin_url,
                                                      bool is_main_frame,
                                                      const CefString& top_origin_url,
                                                      CefRefPtr<CefWebPluginInfo> plugin_info,
                                                      PluginPolicy* plugin_policy) {
  return AllowFlashWithoutClick(mime_type, plugin_policy);
}

}  // namespace orbanel_service
