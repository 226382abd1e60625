#ifndef UNINSTALL_APP_UNINSTALL_SELF_COPY_H_
#define UNINSTALL_APP_UNINSTALL_SELF_COPY_H_

#include <string>

namespace uninstall {

// What the command line says: the folder after the last "/uninstall=" (case-sensitive switch)
// and whether the switch was there, i.e. this process is the temporary copy.
struct UninstallArgs {
  std::wstring dir;
  bool from_copy = false;
};
UninstallArgs ParseUninstallArgs(const wchar_t* command_line);

// "<local application data>\temp\tessaly\~u\", made when missing.
std::wstring GetUninstallTempDir();

// The uninstaller never deletes the folder it runs from: it empties the temporary folder, copies
// itself there as 1u.exe (or 2u.exe ... 10u.exe when an earlier copy is still in use) and starts
// the copy with "/uninstall=<own folder>". True when a copy was made (this process then ends,
// whether the start worked or not); false when no copy could be made and it has to run in place.
bool CopySelfAndStart();

// The copy's path for attempt |n| in |temp_dir|, or empty when it would not fit MAX_PATH.
std::wstring CopyTargetPath(const std::wstring& temp_dir, int n);

}  // namespace uninstall

#endif  // UNINSTALL_APP_UNINSTALL_SELF_COPY_H_
