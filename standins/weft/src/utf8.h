/*
 * Converts UTF-8 text to the UTF-16 wide strings that the Windows wide calls take. A first call
 * sizes the output and a second call fills it; empty input returns at once.
 */
#ifndef WEFT_UTF8_H_
#define WEFT_UTF8_H_

#include <windows.h>

#include <string>

namespace weft {

inline std::wstring Utf8ToWide(const std::string& text) {
  if (text.empty())
    return std::wstring();
  int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(n, L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
  return out;
}

}  // namespace weft

#endif  // WEFT_UTF8_H_
