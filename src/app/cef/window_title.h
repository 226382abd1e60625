#ifndef APP_CEF_WINDOW_TITLE_H_
#define APP_CEF_WINDOW_TITLE_H_

#include <string>

namespace orbanel_cef {

// The page scheme of a browser title: |url| up to its first colon (the whole text without one).
std::wstring TitlePageScheme(const std::wstring& url);

// The domain tail of a browser title: the stored domain from its "://" on ("https://h:8080"
// gives "://h:8080"); a domain stored without a scheme gets "://" put before it; an empty domain
// gives an empty tail.
std::wstring TitleDomainTail(const std::string& domain);

// "CorvaneTessaly - https://host  正在加载中..." while the main page loads.
std::wstring LoadingWindowTitle(const std::wstring& url, const std::string& domain);

// "CorvaneTessaly - https://host" when a load ended.
std::wstring LoadedWindowTitle(const std::wstring& url, const std::string& domain);

}  // namespace orbanel_cef

#endif  // APP_CEF_WINDOW_TITLE_H_
