// Which popups open inside the client and which go to the user's web browser, and the one
// navigation that ends the program: the main page reaching the login page after the log-out.
#include "app/cef/client_handler.h"

#include <shellapi.h>

#include "app/utils/server_conf.h"
#include "base/log/log.h"
#include "base/util/string_util.h"

namespace orbanel_cef {
namespace {

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
  // A text shorter than the prefix compares unequal, so it never matches.
  return text.compare(0, wcslen(prefix), prefix) == 0;
}

}  // namespace

bool ClientHandler::OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                  const CefString& target_url, const CefString& target_frame_name,
                                  WindowOpenDisposition target_disposition, bool user_gesture,
                                  const CefPopupFeatures& popup_features,
                                  CefWindowInfo& window_info, CefRefPtr<CefClient>& client,
                                  CefBrowserSettings& settings,
                                  CefRefPtr<CefDictionaryValue>& extra_info,
                                  bool* no_javascript_access) {
  const std::string url = target_url.ToString();
  // A popup whose address contains any configured fragment returns false, so the engine opens it
  // as a browser window of its own.
  for (const std::string& fragment : popup_fragments_) {
    if (url.find(fragment) != std::string::npos) return false;
  }
  const std::wstring wide_url = target_url.ToWString();
  // Every other popup is cancelled; web addresses go to the user's default browser, and any other
  // scheme is dropped.
  if (StartsWith(wide_url, L"http://") || StartsWith(wide_url, L"https://"))
    ::ShellExecuteW(nullptr, L"open", wide_url.c_str(), nullptr, nullptr, SW_SHOW);
  return true;
}

bool ClientHandler::OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                   CefRefPtr<CefRequest> request, bool user_gesture,
                                   bool is_redirect) {
  const std::wstring host = velt::UTF8ToUTF16(ServerConf::GetInstance()->GetHost());
  const std::wstring https_login = L"https://" + host + L"/login";
  const std::wstring http_login = L"http://" + host + L"/login";
  const std::wstring url = request->GetURL().ToWString();
  // The exact login address ends the program only after the log-out script was sent; before that,
  // reaching the login page is an ordinary navigation.
  if ((url == https_login || url == http_login) && logout_sent_) {
    VLOG(LV_APP, "app tray login out");
    ::CallWindowProcW(saved_wnd_proc_, GetBrowserHwnd(), WM_CLOSE, 0, 0);
    return false;
  }
  // The message router is told about each navigation so it can drop the frame's pending queries.
  if (message_router_) message_router_->OnBeforeBrowse(browser, frame);
  return false;
}

}  // namespace orbanel_cef
