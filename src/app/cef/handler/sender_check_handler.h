#ifndef APP_CEF_HANDLER_SENDER_CHECK_HANDLER_H_
#define APP_CEF_HANDLER_SENDER_CHECK_HANDLER_H_

#include <string>

#include "include/wrapper/cef_message_router.h"

namespace orbanel_cef {

// The first handler of the bridge: a query from a frame that is not one of the client's own
// pages (the current domain, a trusted host, or the client's local pages) is refused here with
// failure -1 and one log line, so the other handlers never see it. Queries from trusted frames
// pass on untouched.
//
// Thread: the engine's UI thread.
class SenderCheckHandler : public CefMessageRouterBrowserSide::Handler {
 public:
  bool OnQuery(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int64 query_id,
               const CefString& request, bool persistent,
               CefRefPtr<Callback> callback) override;
};

// True when a page at |url| may use the bridge under the program's current server
// configuration.
bool IsTrustedBridgeSender(const std::string& url);

}  // namespace orbanel_cef

#endif  // APP_CEF_HANDLER_SENDER_CHECK_HANDLER_H_
