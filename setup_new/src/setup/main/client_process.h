// Finding, ending and starting the client. The installer runs with administrator rights, so it
// starts the client with the logged-on desktop user's token when it can, and through the shell
// otherwise. Stateless; any thread.
#ifndef SETUP_MAIN_CLIENT_PROCESS_H_
#define SETUP_MAIN_CLIENT_PROCESS_H_

#include <windows.h>

#include <string>
#include <vector>

#include "setup/main/scoped_kernel_handle.h"

namespace setup {

constexpr DWORD kNoProcessId = static_cast<DWORD>(-1);

// The first process whose executable file name equals `exe_name` (case-sensitive), or
// kNoProcessId.
DWORD FindProcessIdByName(const std::wstring& exe_name);

// Every such process, in the system's order.
std::vector<DWORD> FindProcessIdsByName(const std::wstring& exe_name);

// Ends every running process named `exe_name` (the client runs several) and waits for each to
// be gone, at most `wait_ms` in all. Returns how many ended in that time.
int KillRunningClient(const std::wstring& exe_name = L"tessaly.exe", DWORD wait_ms = 5000);

// A primary token of the user who owns the shell's taskbar, or none.
ScopedKernelHandle GetShellUserToken();

// Starts the installed client ($INSTDIR/tessaly.exe) with `arguments`: as the desktop user when
// the system has user tokens and a shell runs (the command line is then the arguments alone),
// otherwise through the shell with the installer's rights. Failures are only logged.
void start_run(const std::wstring& arguments);

}  // namespace setup

#endif  // SETUP_MAIN_CLIENT_PROCESS_H_
