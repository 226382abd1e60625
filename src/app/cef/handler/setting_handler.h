#ifndef APP_CEF_HANDLER_SETTING_HANDLER_H_
#define APP_CEF_HANDLER_SETTING_HANDLER_H_

#include <string>

#include "app/cef/handler/bridge_query.h"
#include "app/cef/handler/bridge_request.h"
#include "app/cef/handler/bridge_services.h"

namespace orbanel_cef {

// The bridge handler for what the page asks of the client as an application: the network test,
// VoIP, login and logout with the chat-helper start, reloading after a load error, the site's
// home and the log upload. It claims every "setting", "voip", "user" and "misc" query except a
// feedback request it cannot start. Stateless.
//
// Thread: the engine's UI thread.
class SettingHandler : public CefMessageRouterBrowserSide::Handler {
 public:
  SettingHandler() : services_(ClientBridgeServices()) {}
  explicit SettingHandler(BridgeServices& services) : services_(services) {}

  bool OnQuery(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int64 query_id,
               const CefString& request, bool persistent, QueryCallback callback) override;

  bool Handle(const BridgeRequest& request, const QueryOrigin& origin, QueryCallback callback);

 private:
  bool OnSetting(const BridgeRequest& request, QueryCallback callback);
  bool OnVoip(const BridgeRequest& request, const QueryOrigin& origin, QueryCallback callback);
  bool OnUser(const BridgeRequest& request, QueryCallback callback);
  bool OnMisc(const BridgeRequest& request, QueryCallback callback);
  // The result of one VoIP function; false when a member has the wrong kind.
  bool RunVoip(const BridgeRequest& request, const QueryOrigin& origin, int& result);

  BridgeServices& services_;
};

// The answer to user/login: what this client can do for the page.
std::string CapabilityDocument();

// |params| as indented JSON with the VoIP password and key blanked, for the log.
std::string ParamsForLog(const Json::Value& params);

}  // namespace orbanel_cef

#endif  // APP_CEF_HANDLER_SETTING_HANDLER_H_
