/*
 * Builds main-window titles from the page URL's scheme and the stored domain from its "://" on;
 * the loading title adds a suffix after two spaces.
 */
#include "app/cef/window_title.h"

#include "base/util/string_util.h"

namespace orbanel_cef {

std::wstring TitlePageScheme(const std::wstring& url) {
  return url.substr(0, url.find(L':'));
}

std::wstring TitleDomainTail(const std::string& domain) {
  if (domain.empty()) return std::wstring();
  const size_t scheme_end = domain.find("://");
  // "h:8080" has no "://", so the tail becomes "://h:8080".
  if (scheme_end == std::string::npos) return L"://" + velt::UTF8ToUTF16(domain);
  // The substring starts at "://", so the tail keeps it.
  return velt::UTF8ToUTF16(domain.substr(scheme_end));
}

std::wstring LoadingWindowTitle(const std::wstring& url, const std::string& domain) {
  return velt::StringPrintfW(L"%s - %s%s  %s", L"CorvaneTessaly", TitlePageScheme(url).c_str(),
                             TitleDomainTail(domain).c_str(), L"正在加载中...");
}

std::wstring LoadedWindowTitle(const std::wstring& url, const std::string& domain) {
  return velt::StringPrintfW(L"CorvaneTessaly - %s%s", TitlePageScheme(url).c_str(),
                             TitleDomainTail(domain).c_str());
}

}  // namespace orbanel_cef
