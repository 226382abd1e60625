#ifndef APP_UTILS_HTTP_URL_CHECK_H_
#define APP_UTILS_HTTP_URL_CHECK_H_

#include <string>

// True for an absolute "http://" or "https://" address (scheme in any case) with a host and no
// space or control character. Addresses that a server reply hands us are taken only when they
// pass, so a reply cannot point the client at a file, another scheme or a mangled request line.
bool IsHttpUrl(const std::string& url);

#endif  // APP_UTILS_HTTP_URL_CHECK_H_
