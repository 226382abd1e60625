#ifndef APP_CEF_HANDLER_BRIDGE_HANDLER_H_
#define APP_CEF_HANDLER_BRIDGE_HANDLER_H_

#include "app/cef/handler/bridge_query.h"
#include "app/cef/handler/bridge_services.h"
#include "app/cef/handler/msg_handler.h"
#include "app/cef/handler/setting_handler.h"

namespace orbanel_cef {

// The router's one handler for the page's requests once the sender check has admitted them: it
// reads the request once and offers it to the message handler, then to the settings handler,
// as the router would offer it to each. A request may be a quarter of a megabyte; read once per
// handler, every copy of it (the text, its JSON tree) was made twice over on the UI thread.
// A request that reads as no bridge request is declined, as each handler declined it.
//
// Thread: the engine's UI thread.
class BridgeHandler : public CefMessageRouterBrowserSide::Handler {
 public:
  BridgeHandler() : BridgeHandler(ClientBridgeServices()) {}
  explicit BridgeHandler(BridgeServices& services) : msg_(services), settings_(services) {}

  bool OnQuery(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int64 query_id,
               const CefString& request, bool persistent, QueryCallback callback) override;

 private:
  MsgHandler msg_;
  SettingHandler settings_;
};

}  // namespace orbanel_cef

#endif  // APP_CEF_HANDLER_BRIDGE_HANDLER_H_
