#include "setup/main/delete_path.h"

#include <windows.h>

#include <memory>

#include "setup/main/path_normalize.h"

namespace setup {

namespace {

struct FindCloser {
  void operator()(HANDLE find) const { ::FindClose(find); }
};
using ScopedFind = std::unique_ptr<void, FindCloser>;

bool EndsWith(const std::wstring& text, const wchar_t* suffix) {
  const std::wstring tail = suffix;
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsReparsePoint(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// A wildcard whose folder is itself a link would empty the link's target.
bool FolderIsLink(const std::wstring& folder) {
  if (folder.size() < 2)
    return false;
  const std::wstring without_separator = folder.substr(0, folder.size() - 1);
  return IsReparsePoint(::GetFileAttributesW(without_separator.c_str()));
}

void DeleteFound(const std::wstring& full_name, DWORD attributes, bool files_only) {
  const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (folder && files_only)
    return;
  if (IsReparsePoint(attributes)) {
    // Removing a junction or link removes only the link; its target is left alone.
    if (folder)
      ::RemoveDirectoryW(full_name.c_str());
    else
      ::DeleteFileW(full_name.c_str());
    return;
  }
  if (folder) {
    DeletePathRecursive(full_name + L"\\*.*");
    ::RemoveDirectoryW(full_name.c_str());
    return;
  }
  ::DeleteFileW(full_name.c_str());
}

}  // namespace

bool DeletePathRecursive(const std::wstring& path) {
  std::wstring pattern = NormalizeSeparators(path);
  const bool files_only = EndsWith(pattern, L"\\*");
  if (files_only)
    pattern += L".*";
  const size_t last_separator = pattern.rfind(L'\\');
  const std::wstring folder =
      last_separator == std::wstring::npos ? std::wstring() : pattern.substr(0, last_separator + 1);
  if (!pattern.empty() && pattern == folder) {
    ::RemoveDirectoryW(pattern.c_str());
    return true;
  }
  const bool wildcard = pattern.find_first_of(L"*?", folder.size()) != std::wstring::npos;
  if (wildcard && FolderIsLink(folder))
    return true;
  WIN32_FIND_DATAW data;
  ScopedFind find(::FindFirstFileW(pattern.c_str(), &data));
  if (find.get() == INVALID_HANDLE_VALUE) {
    find.release();
    return true;
  }
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..")
      continue;
    DeleteFound(folder + name, data.dwFileAttributes, files_only);
  } while (::FindNextFileW(find.get(), &data));
  return true;
}

}  // namespace setup
