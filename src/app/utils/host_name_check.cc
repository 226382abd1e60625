#include "app/utils/host_name_check.h"

#include <algorithm>

namespace {

bool IsAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Labels start and end with a letter or digit; a name of digits and dots is an IPv4 literal
// and passes the same rule.
bool IsHostName(const std::string& host) {
  if (host.empty() || host.size() > 253)
    return false;
  size_t label_length = 0;
  char previous = '.';
  for (char c : host) {
    if (c == '.') {
      if (label_length == 0 || previous == '-')
        return false;
      label_length = 0;
    } else if (IsAsciiAlnum(c) || c == '-') {
      if (label_length == 0 && c == '-')
        return false;
      if (++label_length > 63)
        return false;
    } else {
      return false;
    }
    previous = c;
  }
  return label_length > 0 && previous != '-';
}

bool IsIpv6Literal(std::string host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  // Every IPv6 literal has at least two colons ("::1").
  if (host.size() < 2 || host.size() > 45 || std::count(host.begin(), host.end(), ':') < 2)
    return false;
  for (char c : host) {
    if (!IsHexDigit(c) && c != ':' && c != '.')
      return false;
  }
  return true;
}

}  // namespace

bool IsHostNameOrIpLiteral(const std::string& host) {
  return IsHostName(host) || IsIpv6Literal(host);
}
