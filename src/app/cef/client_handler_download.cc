// The client downloads nothing itself: every download is cancelled and its address handed to the
// user's web browser.
#include "app/cef/client_handler.h"

#include <shellapi.h>

#include "app/utils/time_number.h"
#include "app/utils/url_redact.h"
#include "base/log/log.h"
#include "base/util/string_util.h"

namespace orbanel_cef {
namespace {

// The picture service's "imageView" addresses show a picture; "download=<name>" fetches it as a
// file. The name takes the type's extension when the MIME type names one.
std::wstring AsDownloadAddress(const std::wstring& url, const std::string& mime) {
  const size_t at = url.find(L"imageView");
  if (at == std::wstring::npos) return url;
  std::string name = "download=" + TimeNumberText();
  const size_t slash = mime.find('/');
  if (slash != std::string::npos && slash + 2 < mime.size()) name += "." + mime.substr(slash + 1);
  std::wstring address = url;
  address.replace(at, 9, velt::UTF8ToUTF16(name));
  return address;
}

}  // namespace

void ClientHandler::OnBeforeDownload(CefRefPtr<CefBrowser> browser,
                                     CefRefPtr<CefDownloadItem> download_item,
                                     const CefString& suggested_name,
                                     CefRefPtr<CefBeforeDownloadCallback> callback) {
  // Not continued: the engine cancels the download.
}

void ClientHandler::OnDownloadUpdated(CefRefPtr<CefBrowser> browser,
                                      CefRefPtr<CefDownloadItem> download_item,
                                      CefRefPtr<CefDownloadItemCallback> callback) {
  callback->Cancel();
  if (!download_item->IsCanceled()) return;
  const std::wstring url = download_item->GetURL().ToWString();
  VLOGW(LV_APP, L"Download attach : %s, cc: %d", RedactUrlSecrets(url).c_str(),
        download_item->IsCanceled() ? 1 : 0);
  const std::wstring address = AsDownloadAddress(url, download_item->GetMimeType().ToString());
  if (address.compare(0, 7, L"http://") == 0 || address.compare(0, 8, L"https://") == 0)
    ::ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOW);
}

}  // namespace orbanel_cef
