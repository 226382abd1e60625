/*
 * Checks addresses handed over by a server by their scheme prefix, the first character of the
 * host, and a scan for space and control bytes.
 */
#include "app/utils/http_url_check.h"

#include <cctype>

namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix, size_t length) {
  if (text.size() < length)
    return false;
  for (size_t i = 0; i < length; ++i) {
    // Only the text is folded to lower case, so prefix must already be given in lower case.
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
      return false;
  }
  return true;
}

size_t SchemeLength(const std::string& url) {
  if (StartsWithNoCase(url, "http://", 7))
    return 7;
  if (StartsWithNoCase(url, "https://", 8))
    return 8;
  return 0;
}

}  // namespace

bool IsHttpUrl(const std::string& url) {
  const size_t scheme = SchemeLength(url);
  if (scheme == 0 || url.size() == scheme)
    return false;
  const char first_of_host = url[scheme];
  if (first_of_host == '/' || first_of_host == '?' || first_of_host == '#' || first_of_host == ':')
    return false;
  for (unsigned char c : url) {
    // Bytes of 0x80 and above pass, so UTF-8 text is not rejected here.
    if (c <= 0x20 || c == 0x7F)
      return false;
  }
  return true;
}
