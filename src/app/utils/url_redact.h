#ifndef APP_UTILS_URL_REDACT_H_
#define APP_UTILS_URL_REDACT_H_

#include <string>

// An address fit for the log: the values of the query parameters named token, key, pwd and
// password (any letter case) are replaced by "***"; everything else stays. Every logged address
// goes through this, so a session token never reaches a log file.
std::string RedactUrlSecrets(const std::string& url);
std::wstring RedactUrlSecrets(const std::wstring& url);

#endif  // APP_UTILS_URL_REDACT_H_
