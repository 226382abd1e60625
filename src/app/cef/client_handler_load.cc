// Page loads of every browser: the window title, the bounded retry of a failing page behind a
// local waiting page, the failure page with a network test, and the redirect after a log-out.
#include "app/cef/client_handler.h"

#include <json/json.h>

#include "app/cef/browser_window_util.h"
#include "app/cef/string_visitor.h"
#include "app/cef/window_title.h"
#include "app/service/setting_service.h"
#include "app/utils/json_reader.h"
#include "app/utils/program_path.h"
#include "app/utils/server_conf.h"
#include "app/utils/server_defaults.h"
#include "app/utils/url_redact.h"
#include "base/log/log.h"
#include "base/util/string_util.h"
#include "include/base/cef_bind.h"
#include "include/cef_task.h"
#include "include/wrapper/cef_closure_task.h"

namespace orbanel_cef {
namespace {

constexpr int kAbortedError = -3;
// A page is retried at most this many times before the failure page and network test take over.
constexpr int kMaxRetries = 10;
// Retry delays grow by this step: retry 1 waits 200 ms and retry 10 waits 2000 ms.
constexpr int kRetryStepMs = 200;
// Bounds the shared per-page error map so it cannot grow without limit.
constexpr size_t kMaxRetryEntries = 100;

bool IsWebAddress(const std::wstring& url) {
  return url.compare(0, 7, L"http://") == 0 || url.compare(0, 8, L"https://") == 0;
}

std::string Loggable(const std::wstring& url) {
  return RedactUrlSecrets(velt::UTF16ToUTF8(url));
}

// Counts an error of |page|: the retry number.
int CountLoadError(const std::wstring& page) {
  std::map<std::wstring, int>& counts = SettingService::GetInstance()->load_retry_counts;
  // When more than 100 pages have been counted, the whole map is cleared and every page starts
  // again from zero.
  if (counts.size() > kMaxRetryEntries) counts.clear();
  // A page not yet in the map is inserted at zero, so its first error returns 1.
  return ++counts[page];
}

}  // namespace

void ClientHandler::OnLoadingStateChange(CefRefPtr<CefBrowser> browser, bool is_loading,
                                         bool can_go_back, bool can_go_forward) {
  VLOG(LV_APP, "Load page state changed, url:%s, loading:%d, can_back:%d, can_forward:%d",
       Loggable(browser->GetMainFrame()->GetURL().ToWString()).c_str(), is_loading ? 1 : 0,
       can_go_back ? 1 : 0, can_go_forward ? 1 : 0);
}

void ClientHandler::OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                TransitionType transition_type) {
  // Only the main browser's title follows load starts; popups keep their own titles.
  if (!main_browser || !main_browser->IsSame(browser)) return;
  const std::wstring url = browser->GetMainFrame()->GetURL().ToWString();
  ::SetWindowTextW(browser->GetHost()->GetWindowHandle(),
                   LoadingWindowTitle(url, ServerConf::GetInstance()->domain()).c_str());
  VLOG(LV_APP, "Load page start, url:%s, frame:%s", Loggable(url).c_str(),
       Loggable(frame->GetURL().ToWString()).c_str());
}

void ClientHandler::OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                              int http_status_code) {
  const std::wstring url = browser->GetMainFrame()->GetURL().ToWString();
  if (url.find(L"/api/kefu/logout") != std::wstring::npos) {
    // The strong reference keeps the handler alive until the asynchronous text visitor calls back.
    CefRefPtr<ClientHandler> self(this);
    browser->GetMainFrame()->GetText(new MyCefStringVisitor(
        [self, browser](const CefString& text) { self->HandleLogoutPageText(browser, text); }));
    // The log-out page gets no title change and is not brought forward.
    return;
  }
  HWND window = browser->GetHost()->GetWindowHandle();
  // Chat helper windows are neither raised nor renamed when their load ends.
  if (::IsWindow(window) && !IsChatHelperWindow(window)) {
    BringWindowForward(window, false);
    ::SetWindowTextW(window, LoadedWindowTitle(url, ServerConf::GetInstance()->domain()).c_str());
  }
  VLOG(LV_APP, "Load page end, url:%s, frame:%s, http_code:%d", Loggable(url).c_str(),
       Loggable(frame->GetURL().ToWString()).c_str(), http_status_code);
}

void ClientHandler::HandleLogoutPageText(CefRefPtr<CefBrowser> browser, const CefString& text) {
  Json::Value page;
  // Text that is not JSON, or JSON that is not an object, is ignored and the page stays where it
  // is.
  if (!ReadJson(text.ToString(), page) || !page.isObject()) return;
  const Json::Value& redirect = page["redirectUrl"];
  // A missing key reads as null rather than a string, so it ends here as well.
  if (!redirect.isString()) return;
  // The page's answer may only move us to another web page, never to a local file or a script.
  const std::wstring url = velt::UTF8ToUTF16(redirect.asString());
  if (!IsWebAddress(url)) {
    VLOG(LV_WAR, "logout redirect refused: %s", Loggable(url).c_str());
    return;
  }
  browser->GetMainFrame()->LoadURL(url);
}

void ClientHandler::OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                ErrorCode error_code, const CefString& error_text,
                                const CefString& failed_url) {
  // Aborted loads neither count as errors nor lead to a retry.
  if (error_code == kAbortedError) return;
  const std::wstring main_url = browser->GetMainFrame()->GetURL().ToWString();
  const std::wstring failed = failed_url.ToWString();
  // While the main frame shows a local page its address is not a web address, so the failed
  // address becomes the key; this keeps counting on the page that actually failed.
  const std::wstring page = IsWebAddress(main_url) ? main_url : failed;
  const int retry = CountLoadError(page);
  VLOG(LV_WAR,
       "#######Load page error, url:%s, failedUrl:%s, errorCode:%d, errorText:%s, retry:%d",
       Loggable(main_url).c_str(), Loggable(failed).c_str(), static_cast<int>(error_code),
       error_text.ToString().c_str(), retry);
  // Errors for the IP lookup address skip the retries and go straight to the failure page.
  const bool ip_lookup = velt::UTF16ToUTF8(failed) == server_defaults::kIpLookupAddress;
  if (retry <= kMaxRetries && !ip_lookup) {
    // Only a main-frame error retries; a failing subframe within the limit is counted and
    // otherwise ignored.
    if (frame->GetIdentifier() == browser->GetMainFrame()->GetIdentifier()) {
      // The reload is posted before the waiting page loads, so load.html stays visible until the
      // timer fires.
      CefPostDelayedTask(TID_UI, base::Bind(&ClientHandler::ReloadPage, browser, page, false),
                         retry * kRetryStepMs);
      frame->LoadURL(LocalPagePath(L"load.html"));
    }
    return;
  }
  SettingService* settings = SettingService::GetInstance();
  // Erasing the count lets a later failure of the same page start a fresh series of retries.
  settings->load_retry_counts.erase(page);
  // This address is what the "refresh" item on the failure page reloads.
  settings->failed_page_url = page;
  settings->StartNetworkTest();
  frame->LoadURL(LocalPagePath(L"netfail.html"));
}

void ClientHandler::ReloadPage(CefRefPtr<CefBrowser> browser, std::wstring url, bool ignore) {
  // The ignore flag is only logged.
  VLOG(LV_APP, "#######ReloadPage, url:%s, ignore:%d", Loggable(url).c_str(), ignore ? 1 : 0);
  CefRefPtr<CefFrame> frame = browser->GetMainFrame();
  // The reload goes into the main frame, replacing the waiting page.
  if (frame) frame->LoadURL(url);
}

}  // namespace orbanel_cef
