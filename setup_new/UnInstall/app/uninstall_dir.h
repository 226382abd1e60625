#ifndef UNINSTALL_APP_UNINSTALL_DIR_H_
#define UNINSTALL_APP_UNINSTALL_DIR_H_

#include <functional>
#include <string>

namespace uninstall {

// The folder the uninstaller may delete in. The uninstaller runs with administrator rights, so
// the folder named on its command line is trusted only when it is the product's: an existing
// folder ending in "\orbanel\" that equals the registered install folder (case ignored) when
// one is registered. Otherwise the registered folder is used; with none, the result is empty
// and the uninstaller stops with an error. Both inputs are normalised (one trailing backslash).
std::wstring ResolveUninstallDir(const std::wstring& argument, const std::wstring& registered,
                                 const std::function<bool(const std::wstring&)>& folder_exists);

// True when |path| names an existing folder.
bool FolderExists(const std::wstring& path);

}  // namespace uninstall

#endif  // UNINSTALL_APP_UNINSTALL_DIR_H_
