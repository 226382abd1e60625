// Splitting and joining paths; both '\' and '/' separate components.
#include "base/file/file_util.h"

namespace velt {
namespace {

constexpr wchar_t kSeparators[] = L"\\/";

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Index of the last separator that stands after the first character, or
// npos. A leading separator alone does not make a directory part.
size_t LastSeparator(const std::wstring& path) {
  size_t pos = path.find_last_of(kSeparators);
  return (pos == std::wstring::npos || pos == 0) ? std::wstring::npos : pos;
}

}  // namespace

bool ExtractDirectory(const std::wstring& path, std::wstring& directory) {
  size_t pos = LastSeparator(path);
  if (pos == std::wstring::npos) return false;
  directory = path.substr(0, pos + 1);
  return true;
}

std::wstring ExtractDirectory(const std::wstring& path) {
  std::wstring directory;
  ExtractDirectory(path, directory);
  return directory;
}

bool ExtractFileName(const std::wstring& path, std::wstring& name) {
  size_t pos = LastSeparator(path);
  if (pos == std::wstring::npos || pos + 1 == path.size()) return false;
  name = path.substr(pos + 1);
  return true;
}

bool ReplaceFileName(const std::wstring& path, const std::wstring& name, std::wstring& output) {
  std::wstring directory;
  if (!ExtractDirectory(path, directory)) return false;
  output = directory + name;
  return true;
}

void SplitPathComponents(const std::wstring& path, std::vector<std::wstring>& components) {
  components.clear();
  size_t pos = 0;
  const size_t size = path.size();
  while (pos < size) {
    size_t end = pos;
    while (end < size && !IsSeparator(path[end])) ++end;
    std::wstring component = path.substr(pos, end - pos);
    if (end < size) component.push_back(L'\\');
    components.push_back(std::move(component));
    while (end < size && IsSeparator(path[end])) ++end;
    pos = end;
  }
}

}  // namespace velt
