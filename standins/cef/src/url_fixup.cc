#include "url_fixup.h"

#include <cwctype>

namespace cefstandin {
namespace {

bool IsDrivePath(const std::wstring& s) {
  return s.size() >= 3 && iswalpha(s[0]) && s[1] == L':' && (s[2] == L'\\' || s[2] == L'/');
}

bool HasScheme(const std::wstring& s) {
  size_t colon = s.find(L':');
  if (colon == std::wstring::npos || colon == 0) return false;
  for (size_t i = 0; i < colon; ++i) {
    wchar_t c = s[i];
    if (!(iswalnum(c) || c == L'+' || c == L'-' || c == L'.')) return false;
  }
  return iswalpha(s[0]) != 0;
}

std::wstring ForwardSlashes(std::wstring s) {
  for (auto& c : s)
    if (c == L'\\') c = L'/';
  return s;
}

}  // namespace

std::wstring FixupURL(const std::wstring& url) {
  size_t b = url.find_first_not_of(L" \t\r\n");
  if (b == std::wstring::npos) return std::wstring();
  size_t e = url.find_last_not_of(L" \t\r\n");
  std::wstring u = url.substr(b, e - b + 1);
  if (IsDrivePath(u)) return L"file:///" + ForwardSlashes(u);
  if (u.compare(0, 2, L"\\\\") == 0) return L"file:" + ForwardSlashes(u);
  if (HasScheme(u)) return u;
  return L"http://" + u;
}

}  // namespace cefstandin
