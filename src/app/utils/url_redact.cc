/*
 * Masks the values of query parameters named token, key, pwd or password (any letter case),
 * leaving the rest of the address and its fragment unchanged; the wide form round-trips through
 * UTF-8.
 */
#include "app/utils/url_redact.h"

#include <algorithm>
#include <cctype>

#include "base/util/string_util.h"

namespace {

bool IsSecretName(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name == "token" || name == "key" || name == "pwd" || name == "password";
}

// Masks the values of one "name=value&name=value" run from |begin| to |end|.
void RedactParameters(const std::string& url, size_t begin, size_t end, std::string& out) {
  size_t pos = begin;
  while (pos < end) {
    size_t amp = url.find('&', pos);
    if (amp == std::string::npos || amp > end) amp = end;
    const size_t eq = url.find('=', pos);
    // Example: "?token=abc&x=1" gives "?token=***&x=1". An empty value ("token=") stays empty, and
    // a part with no '=' before its '&' is copied unchanged.
    if (eq != std::string::npos && eq < amp && IsSecretName(url.substr(pos, eq - pos))) {
      out.append(url, pos, eq + 1 - pos);
      if (eq + 1 < amp) out += "***";
    } else {
      out.append(url, pos, amp - pos);
    }
    // An '&' is written back only where one stood before |end|, so the output keeps the input's
    // separators, a trailing one included.
    if (amp < end) out += '&';
    pos = amp + 1;
  }
}

}  // namespace

std::string RedactUrlSecrets(const std::string& url) {
  const size_t query = url.find('?');
  if (query == std::string::npos) return url;
  size_t fragment = url.find('#', query);
  if (fragment == std::string::npos) fragment = url.size();
  std::string out = url.substr(0, query + 1);
  RedactParameters(url, query + 1, fragment, out);
  out.append(url, fragment, std::string::npos);
  return out;
}

std::wstring RedactUrlSecrets(const std::wstring& url) {
  return velt::UTF8ToUTF16(RedactUrlSecrets(velt::UTF16ToUTF8(url)));
}
