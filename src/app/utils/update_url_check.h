#ifndef APP_UTILS_UPDATE_URL_CHECK_H_
#define APP_UTILS_UPDATE_URL_CHECK_H_

#include <string>

// True for an address an update installer may be downloaded from: an http(s) address
// (IsHttpUrl) with the https scheme, or with http too when |allow_http| (the server
// configuration's switch for test servers).
bool IsUpdateDownloadUrl(const std::string& url, bool allow_http);

#endif  // APP_UTILS_UPDATE_URL_CHECK_H_
