/*
 * Two pure rewrites of path separators; the folder form reuses the separator collapse.
 */
#include "setup/main/path_normalize.h"

namespace setup {

std::wstring NormalizeSeparators(const std::wstring& path) {
  std::wstring result;
  result.reserve(path.size());
  for (wchar_t c : path) {
    if (c == L'/')
      c = L'\\';
    if (c == L'\\' && !result.empty() && result.back() == L'\\')
      continue;
    result.push_back(c);
  }
  return result;
}

std::wstring NormalizeDirectoryPath(const std::wstring& path) {
  if (path.empty())
    return path;
  // Appending two slashes and collapsing leaves exactly one: "C:\a\" becomes "C:\a\//", then
  // "C:\a\".
  return NormalizeSeparators(path + L"//");
}

}  // namespace setup
