/*
 * Escapes text for a single-quoted script literal in two forms: the wide form maps each of six
 * characters to its escape, and the UTF-8 form does the same byte by byte, recognising the two
 * separators by their three-byte encodings.
 */
#include "app/utils/js_string_escape.h"

#include "base/util/string_util.h"

std::wstring EscapeJsSingleQuoted(const std::wstring& text) {
  std::wstring out;
  // Eight spare places absorb a few escapes without regrowth; more escapes simply grow the string.
  out.reserve(text.size() + 8);
  for (wchar_t c : text) {
    switch (c) {
      case L'\\': out += L"\\\\"; break;
      case L'\'': out += L"\\'"; break;
      case L'\r': out += L"\\r"; break;
      case L'\n': out += L"\\n"; break;
      case 0x2028: out += L"\\u2028"; break;
      case 0x2029: out += L"\\u2029"; break;
      default: out += c; break;
    }
  }
  return out;
}

std::string EscapeJsSingleQuoted(const std::string& text) {
  // Only the six characters change, so the UTF-8 text can be escaped byte-wise except for the
  // two three-byte separators (E2 80 A8 and E2 80 A9).
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\'') {
      out += "\\'";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (static_cast<unsigned char>(c) == 0xE2 && i + 2 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
      out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}
