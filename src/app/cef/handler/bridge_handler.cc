/*
 * Parses the query once, then offers it to the message handler and, only when that one declines,
 * to the settings handler. That order lets user/login close the connection box before the settings
 * handler answers it.
 */
#include "app/cef/handler/bridge_handler.h"

#include "app/cef/handler/bridge_request.h"

namespace orbanel_cef {

bool BridgeHandler::OnQuery(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                            int64 query_id, const CefString& request, bool persistent,
                            QueryCallback callback) {
  BridgeRequest parsed;
  if (!ParseBridgeRequest(request.ToString(), parsed)) return false;
  const QueryOrigin origin = MakeQueryOrigin(browser, frame);
  return msg_.Handle(parsed, origin, callback) || settings_.Handle(parsed, origin, callback);
}

}  // namespace orbanel_cef
