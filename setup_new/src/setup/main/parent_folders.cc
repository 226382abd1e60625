/*
 * Rewrites a file path with backslashes and creates each folder above it from the top down,
 * recording in made_ every folder whose creation succeeded so that later files under the same
 * folders skip them.
 */
#include "setup/main/parent_folders.h"

#include <windows.h>

namespace setup {

ParentFolderMaker::ParentFolderMaker()
    : create_([](const std::wstring& folder) {
        return ::CreateDirectoryW(folder.c_str(), nullptr) ||
               ::GetLastError() == ERROR_ALREADY_EXISTS;
      }) {}

std::wstring ParentFolderMaker::MakeParents(std::wstring target) {
  for (wchar_t& c : target) {
    if (c == L'/')
      c = L'\\';
  }
  const size_t last = target.rfind(L'\\');
  if (last == std::wstring::npos || made_.count(target.substr(0, last)) != 0)
    return target;  // its folder is there already (and with it every folder above)
  // For "C:\a\b\f.txt" the loop tries "C:", then "C:\a", then "C:\a\b".
  for (size_t i = target.find(L'\\'); i != std::wstring::npos && i <= last;
       i = target.find(L'\\', i + 1)) {
    const std::wstring folder = target.substr(0, i);
    if (folder.empty() || made_.count(folder) != 0)
      continue;
    if (create_(folder))
      made_.insert(folder);
  }
  return target;
}

}  // namespace setup
