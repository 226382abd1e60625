#ifndef UNINSTALL_APP_UNINSTALL_START_H_
#define UNINSTALL_APP_UNINSTALL_START_H_

#include <string>

namespace uninstall {

// The first window on thread 1: while a client runs, the box asking to close it (Retry checks
// again, anything else ends the program); without a folder the uninstaller may delete in, the
// error box; otherwise the uninstall window for the checked folder.
void ShowFirstWindow(const std::wstring& dir_argument);

extern const wchar_t kNoInstallDirText[];  // the error box's text

}  // namespace uninstall

#endif  // UNINSTALL_APP_UNINSTALL_START_H_
