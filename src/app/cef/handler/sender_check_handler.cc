/*
 * Gates the bridge by the sending frame's address. The frame URL is checked against the configured
 * host, the trusted hosts and the local pages folder. An untrusted query is failed and claimed, so
 * no later handler runs it.
 */
#include "app/cef/handler/sender_check_handler.h"

#include "app/utils/program_path.h"
#include "app/utils/server_conf.h"
#include "app/utils/trusted_sender.h"
#include "app/utils/url_redact.h"
#include "base/log/log.h"

namespace orbanel_cef {

bool IsTrustedBridgeSender(const std::string& url) {
  ServerConf* conf = ServerConf::GetInstance();
  return IsTrustedPageAddress(url, conf->GetHost(), conf->GetTrustedHosts(), LocalPagesDir());
}

bool SenderCheckHandler::OnQuery(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                 int64 query_id, const CefString& request, bool persistent,
                                 CefRefPtr<Callback> callback) {
  // A null frame gives an empty URL, which goes through the same check.
  const std::string url = frame ? frame->GetURL().ToString() : std::string();
  // Returning false lets the router offer the query to the next handler.
  if (IsTrustedBridgeSender(url)) return false;
  VLOG(LV_WAR, "[api]query refused from %s", RedactUrlSecrets(url).c_str());
  callback->Failure(-1, "");
  return true;
}

}  // namespace orbanel_cef
