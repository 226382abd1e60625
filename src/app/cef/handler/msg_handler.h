#ifndef APP_CEF_HANDLER_MSG_HANDLER_H_
#define APP_CEF_HANDLER_MSG_HANDLER_H_

#include "app/cef/handler/bridge_query.h"
#include "app/cef/handler/bridge_request.h"
#include "app/cef/handler/bridge_services.h"

namespace orbanel_cef {

// The bridge handler for what the page tells the client about messages and presence, and for
// the picture tools: picture viewer, screenshots, new-message sound, notice, flash and tray
// blinking, connection boxes, tray status, read messages, and quick replies for the chat helper.
// It claims image/screenshot, "audio", "notify", "networkstatus", "onlinestatus" (1 to 5) and
// "read"; image/view, image/setScreenshotAutoHidden, user/login and chatHelper/sendMessage act
// and then decline. Stateless.
//
// Thread: the engine's UI thread.
class MsgHandler : public CefMessageRouterBrowserSide::Handler {
 public:
  MsgHandler() : services_(ClientBridgeServices()) {}
  explicit MsgHandler(BridgeServices& services) : services_(services) {}

  bool OnQuery(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int64 query_id,
               const CefString& request, bool persistent, QueryCallback callback) override;

  // The query once parsed; true claims it.
  bool Handle(const BridgeRequest& request, const QueryOrigin& origin, QueryCallback callback);

 private:
  bool OnImage(const BridgeRequest& request, QueryCallback callback);
  bool OnNotify(const BridgeRequest& request, const QueryOrigin& origin, QueryCallback callback);
  bool OnNetworkStatus(const BridgeRequest& request);
  bool OnOnlineStatus(const BridgeRequest& request);
  bool OnChatHelper(const BridgeRequest& request);

  BridgeServices& services_;
};

}  // namespace orbanel_cef

#endif  // APP_CEF_HANDLER_MSG_HANDLER_H_
