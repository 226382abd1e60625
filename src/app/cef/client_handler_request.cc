// Request-level policies: the bridge's process messages, the reload after a renderer crash,
// certificate errors (always refused) and crashed plugins; and the resource callbacks the client
// carries without handing them to the engine.
#include "app/cef/client_handler.h"

#include <cstdio>

#include "app/utils/server_conf.h"
#include "app/utils/url_redact.h"
#include "base/log/log.h"

namespace orbanel_cef {
namespace {

// Each address is reloaded at most this many times after renderer crashes.
constexpr int kMaxCrashReloads = 10;
// A single counter serves every browser, so polling requests from all windows share one count.
int ping_request_count = 0;

std::string Loggable(const CefString& url) { return RedactUrlSecrets(url.ToString()); }

const char* RequestStatusName(int status) {
  static const char* const kNames[] = {"UR_UNKNOWN", "UR_SUCCESS", "UR_IO_PENDING", "UR_CANCELED",
                                       "UR_FAILED"};
  // Statuses outside 0 to 4 are named UR_UNKNOWN rather than reading past the table.
  return status >= 0 && status <= 4 ? kNames[status] : "UR_UNKNOWN";
}

}  // namespace

bool ClientHandler::OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                             CefRefPtr<CefFrame> frame,
                                             CefProcessId source_process,
                                             CefRefPtr<CefProcessMessage> message) {
  // Without a router no message is claimed, and false lets the engine handle it.
  return message_router_ &&
         message_router_->OnProcessMessageReceived(browser, frame, source_process, message);
}

void ClientHandler::OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser,
                                              TerminationStatus status) {
  const std::string url = browser->GetMainFrame()->GetURL().ToString();
  VLOG(LV_ERR, "Render process terminated! error(%d) : %s", static_cast<int>(status),
       RedactUrlSecrets(url).c_str());
  if (message_router_) message_router_->OnRenderProcessTerminated(browser);
  // Counts are kept per address, and operator[] starts a new address at zero; the 11th crash on
  // the same address is logged but not reloaded.
  int& reloads = renderer_crash_reloads_[url];
  if (reloads >= kMaxCrashReloads) return;
  ++reloads;
  // The crashed browser reloads its own page (a popup's page never replaces the main page).
  browser->GetMainFrame()->LoadURL(url);
}

bool ClientHandler::OnCertificateError(CefRefPtr<CefBrowser> browser, cef_errorcode_t cert_error,
                                       const CefString& request_url,
                                       CefRefPtr<CefSSLInfo> ssl_info,
                                       CefRefPtr<CefRequestCallback> callback) {
  VLOG(LV_WAR, "Certificate error(%d) : %s(%d)", static_cast<int>(cert_error),
       Loggable(request_url).c_str(), ssl_info ? static_cast<int>(ssl_info->GetCertStatus()) : 0);
  // Returning false cancels the request; the callback is never used, so the certificate is never
  // accepted.
  return false;
}

void ClientHandler::OnPluginCrashed(CefRefPtr<CefBrowser> browser, const CefString& plugin_path) {
  VLOG(LV_ERR, "Plugin crashed : %s", plugin_path.ToString().c_str());
}

ReturnValue ClientHandler::OnBeforeResourceLoad(
    CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
    CefRefPtr<CefRequestCallback> callback) {
  const std::string url = request->GetURL().ToString();
  if (url.find("/api/expiring") != std::string::npos ||
      url.find("/api/polling") != std::string::npos ||
      url.find("/api/listPolling") != std::string::npos) {
    // Polling is logged once every 6 requests, or every 20 on channel 1.
    const int every = ServerConf::GetInstance()->GetPublishChannel() != 1 ? 6 : 20;
    // Starting from zero, the first log comes on the 7th polling request and reports 6; after the
    // reset the count returns to 1 at once, so later logs come every 6th request.
    if (ping_request_count == every) {
      VLOG(LV_APP, "Tab ping request (print every %d times): %s", ping_request_count,
           RedactUrlSecrets(url).c_str());
      ping_request_count = 0;
    }
    ++ping_request_count;
  }
  // Every request continues unchanged; this callback only samples the polling log.
  return RV_CONTINUE;
}

bool ClientHandler::OnResourceResponse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                       CefRefPtr<CefRequest> request,
                                       CefRefPtr<CefResponse> response) {
  const std::string url = Loggable(request->GetURL());
  const int status = response->GetStatus();
  // 200, 206 and 304 are logged at app level; any other status is logged as a warning together
  // with its code.
  if (status == 200 || status == 206 || status == 304)
    VLOG(LV_APP, "Request response: %s", url.c_str());
  else
    VLOG(LV_WAR, "Request response: %s, status: %d", url.c_str(), status);
  // Returning false leaves the request and response unchanged.
  return false;
}

void ClientHandler::OnResourceLoadComplete(CefRefPtr<CefBrowser> browser,
                                           CefRefPtr<CefFrame> frame,
                                           CefRefPtr<CefRequest> request,
                                           CefRefPtr<CefResponse> response,
                                           URLRequestStatus status,
                                           int64 received_content_length) {
  VLOG(LV_APP, "Request complete: %s, status: %s, rescode: %d, res: %s",
       Loggable(request->GetURL()).c_str(), RequestStatusName(static_cast<int>(status)),
       response->GetStatus(), response->GetStatusText().ToString().c_str());
}

void ClientHandler::OnProtocolExecution(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                        CefRefPtr<CefRequest> request, bool& allow_os_execution) {
  VLOG(LV_APP, "Exec protocol: %s", Loggable(request->GetURL()).c_str());
  // External protocol addresses are logged but never handed to the operating system.
  allow_os_execution = false;
}

}  // namespace orbanel_cef
