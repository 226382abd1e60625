/*
 * Applies the shared Flash rule to the main browser's plugin loads. The decision depends only on
 * the MIME type and the current policy; the frame, the origin and the plugin details are ignored.
 */
#include "app/cef/client_request_context_handler.h"

#include "app/cef/flash_plugin_policy.h"

bool ClientRequestContextHandler::OnBeforePluginLoad(const CefString& mime_type,
                                                     const CefString& plugin_url,
                                                     bool is_main_frame,
                                                     const CefString& top_origin_url,
                                                     CefRefPtr<CefWebPluginInfo> plugin_info,
                                                     PluginPolicy* plugin_policy) {
  return AllowFlashWithoutClick(mime_type, plugin_policy);
}
