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

// Attributes SetFileAttributesW takes back; the others describe what an entry is.
constexpr DWORD kSettableAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                      FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                      FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                                      FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool IsReadOnlyEntry(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
         !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

void SetSettableAttributes(const std::wstring& name, DWORD attributes) {
  const DWORD settable = attributes & kSettableAttributes;
  ::SetFileAttributesW(name.c_str(), settable != 0 ? settable : FILE_ATTRIBUTE_NORMAL);
}

// Runs |remove| on |name|; when that fails on a read-only entry (a file, or a folder, which
// Windows also refuses to remove), clears the attribute and tries once more. An entry that still
// cannot go (in use, not empty) gets its attribute back. A link's attributes are never touched:
// setting them would change its target's.
template <typename Remove>
void RemoveClearingReadOnly(const std::wstring& name, DWORD attributes, Remove remove) {
  if (remove(name.c_str()) || !IsReadOnlyEntry(attributes))
    return;
  SetSettableAttributes(name, attributes & ~FILE_ATTRIBUTE_READONLY);
  if (!remove(name.c_str()))
    SetSettableAttributes(name, attributes);
}

BOOL DeleteFileEntry(const wchar_t* name) { return ::DeleteFileW(name); }
BOOL RemoveFolderEntry(const wchar_t* name) { return ::RemoveDirectoryW(name); }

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
    RemoveClearingReadOnly(full_name, attributes, RemoveFolderEntry);
    return;
  }
  RemoveClearingReadOnly(full_name, attributes, DeleteFileEntry);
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
    const std::wstring named = pattern.substr(0, pattern.size() - 1);
    RemoveClearingReadOnly(named, ::GetFileAttributesW(named.c_str()), RemoveFolderEntry);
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
