/*
 * Accepts an installer address only when it passes IsHttpUrl and either uses https or plain http
 * is allowed.
 */
#include "app/utils/update_url_check.h"

#include "app/utils/http_url_check.h"

namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  for (size_t i = 0; prefix[i] != '\0'; ++i) {
    if (i >= text.size())
      return false;
    char c = text[i];
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i])
      return false;
  }
  return true;
}

}  // namespace

bool IsUpdateDownloadUrl(const std::string& url, bool allow_http) {
  if (!IsHttpUrl(url))
    return false;
  return StartsWithNoCase(url, "https://") || allow_http;
}
