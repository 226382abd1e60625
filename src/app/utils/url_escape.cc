/*
 * Percent-encodes text byte by byte, using upper-case hex digits.
 */
#include "app/utils/url_escape.h"

std::string EscapeUrlComponent(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(text.size());
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      escaped += static_cast<char>(c);
    } else {
      escaped += '%';
      // The high nibble comes first, then the low one: a space (0x20) gives "%20", and a UTF-8
      // byte 0xC3 gives "%C3".
      escaped += kHex[c >> 4];
      escaped += kHex[c & 0xF];
    }
  }
  return escaped;
}
