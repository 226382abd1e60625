#ifndef APP_UTILS_HOST_NAME_CHECK_H_
#define APP_UTILS_HOST_NAME_CHECK_H_

#include <string>

// True for a DNS host name (labels of ASCII letters, digits and '-', joined by single dots, at
// most 253 characters), an IPv4 literal or an IPv6 literal (hex digits, ':' and '.', optionally
// in brackets, no zone). Nothing that passes can start with '-' or hold a space, quote, '%',
// '/' or '\', so it is safe as a command-line argument of a network tool.
bool IsHostNameOrIpLiteral(const std::string& host);

#endif  // APP_UTILS_HOST_NAME_CHECK_H_
