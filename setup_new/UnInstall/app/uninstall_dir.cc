/*
 * Chooses the folder the uninstaller may delete in. The command-line folder is kept only when,
 * after normalisation, it is non-empty and ends with the product folder suffix. It must also equal
 * the registered folder, case ignored, when one is registered, and pass the injected existence
 * check. Otherwise the normalised registered folder is returned, which may be empty.
 */
#include "UnInstall/app/uninstall_dir.h"

#include <windows.h>

#include "base/util/string_util.h"
#include "setup/main/path_normalize.h"

namespace uninstall {
namespace {

const wchar_t kProductFolder[] = L"\\orbanel\\";

// The path must be strictly longer than the suffix, so a path that is only the suffix is refused.
// The caller passes an already lowered path.
bool EndsWithProductFolder(const std::wstring& lower_folder) {
  const std::wstring suffix(kProductFolder);
  return lower_folder.size() > suffix.size() &&
         lower_folder.compare(lower_folder.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::wstring ResolveUninstallDir(const std::wstring& argument, const std::wstring& registered,
                                 const std::function<bool(const std::wstring&)>& folder_exists) {
  const std::wstring named = setup::NormalizeDirectoryPath(argument);
  const std::wstring known = setup::NormalizeDirectoryPath(registered);
  const std::wstring named_lower = velt::ToLowerW(named);
  // folder_exists is evaluated last, so the disk is consulted only when every string check has
  // passed.
  const bool named_ok = !named.empty() && EndsWithProductFolder(named_lower) &&
                        (known.empty() || named_lower == velt::ToLowerW(known)) &&
                        folder_exists(named);
  if (named_ok)
    return named;
  return known;
}

bool FolderExists(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace uninstall
