// Where the setup programs put things: the install folder, the folder of an earlier
// installation, the shell folders, and the path macros that name them in every list
// ("$INSTDIR/tessaly.exe"). Process-wide values filled on first use; safe to call from the UI
// thread and the worker thread (the caches are filled under a lock).
#ifndef SETUP_MAIN_INSTALL_PATHS_H_
#define SETUP_MAIN_INSTALL_PATHS_H_

#include <string>

namespace setup {

// The install folder of this run: NormalizeDirectoryPath of `folder` (one trailing backslash).
void SetInstallDir(const std::wstring& folder);
std::wstring GetInstallDir();

// The folder of an earlier installation (registry value "install_dir" of
// HKEY_LOCAL_MACHINE\Software\Corvane\Tessaly, 32-bit view), ending with one backslash, or
// empty. Asks the registry on every call while nothing has been found.
std::wstring LoadPreviousInstallDir();

// The folder the setup window offers first: the earlier installation's, else
// "<32-bit Program Files>\Corvane\Tessaly\".
std::wstring GetDefaultInstallDir();

// Expands the first path macro that `text` starts with ("$INSTDIR/", "$PREINSTDIR/",
// "$SYSDIR/", "$PROGRAMFILES/", "$STARTMENU/", "$DESKTOP/", "$QUICKLAUNCH/", "$PERSONAL/",
// "$LOCALAPPDATA/", tested in this order) and turns every "/" of the result into "\". With
// `replace_all` the first macro of that order found anywhere in the text is replaced at every
// place (registry data, where a macro may follow a quotation mark). Text without a macro comes
// back unchanged.
std::wstring ExpandPathMacros(const std::wstring& text, bool replace_all);

// Shell folders followed by "/", each asked once ("/" alone when the shell has none).
std::wstring GetSystemDirSlash();
std::wstring GetProgramFilesDirSlash();  // the 32-bit Program Files folder
std::wstring GetPersonalDirSlash();
std::wstring GetCommonProgramsDirSlash();
std::wstring GetCommonDesktopDirSlash();

// The local application-data folder with a trailing backslash, asked once; empty when the
// system has none.
std::wstring GetLocalAppDataDirCached();

// Tests only: forget every cached and set value, and let the local application-data folder be
// `local_app_data` (null: ask the system again).
void ResetInstallPathsForTesting(const std::wstring* local_app_data = nullptr);

}  // namespace setup

#endif  // SETUP_MAIN_INSTALL_PATHS_H_
