/*
 * Finds running processes by comparing each snapshot entry's executable file name with a given
 * name, ends every match under one shared time limit, and starts the installed client.
 * ForEachProcess walks a single process snapshot and stops when its callback returns false; both
 * find functions and KillRunningClient build on it. start_run first tries to start the client
 * under a primary token copied from the taskbar owner's process. It goes through ShellExecuteW
 * only when the system is older than NT 6 or that start fails.
 */
#include "setup/main/client_process.h"

#include <shellapi.h>
#include <tlhelp32.h>

#include "base/log/log.h"
#include "base/util/string_util.h"
#include "setup/main/install_paths.h"

namespace setup {

namespace {

// Calls visit for each entry of one process snapshot, in the snapshot's order, until visit returns
// false; a failed snapshot visits nothing, so callers then find no process.
template <typename Visit>
void ForEachProcess(Visit visit) {
  ScopedKernelHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!IsValidHandle(snapshot))
    return;
  PROCESSENTRY32W entry = {};
  // Process32FirstW fails unless dwSize holds the structure size.
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
       more = ::Process32NextW(snapshot.get(), &entry)) {
    if (!visit(entry))
      return;
  }
}

bool IsVistaOrLater() {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  // Major version 6 is Vista, so anything above 5 counts; a failed call reads as an older system.
  return ::GetVersionExW(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT &&
         version.dwMajorVersion > 5;
}

// True when the client was started as the desktop user.
bool StartAsShellUser(const std::wstring& exe, const std::wstring& arguments) {
  ScopedKernelHandle token = GetShellUserToken();
  if (!token)
    return false;
  // CreateProcessAsUserW may write into its command line.
  std::wstring command_line = arguments;
  // The explicit terminator keeps &command_line[0] a terminated, writable buffer even when
  // arguments is empty.
  command_line.push_back(L'\0');
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  const BOOL started = ::CreateProcessAsUserW(token.get(), exe.c_str(), &command_line[0], nullptr,
                                              nullptr, FALSE, 0, nullptr, nullptr, &startup, &info);
  // The error is read straight after the call and put back before returning false, so the caller's
  // GetLastError still tells why the start failed.
  const DWORD error = ::GetLastError();
  ScopedKernelHandle process(info.hProcess);
  ScopedKernelHandle thread(info.hThread);
  if (!started) {
    ::SetLastError(error);
    return false;
  }
  VLOGW(LV_APP, L"start_run CreateLowIntegrityProcess %s, %s", exe.c_str(), arguments.c_str());
  return true;
}

}  // namespace

std::vector<DWORD> FindProcessIdsByName(const std::wstring& exe_name) {
  std::vector<DWORD> ids;
  ForEachProcess([&](const PROCESSENTRY32W& entry) {
    if (exe_name == entry.szExeFile)
      ids.push_back(entry.th32ProcessID);
    return true;
  });
  return ids;
}

DWORD FindProcessIdByName(const std::wstring& exe_name) {
  DWORD found = kNoProcessId;
  ForEachProcess([&](const PROCESSENTRY32W& entry) {
    if (exe_name != entry.szExeFile)
      return true;
    found = entry.th32ProcessID;
    return false;
  });
  return found;
}

int KillRunningClient(const std::wstring& exe_name, DWORD wait_ms) {
  std::vector<ScopedKernelHandle> ending;
  // Every match is ended before any wait, so they close in parallel; one that cannot be opened
  // with terminate and wait rights is skipped and never counted.
  for (DWORD id : FindProcessIdsByName(exe_name)) {
    ScopedKernelHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
    if (!process)
      continue;
    ::TerminateProcess(process.get(), 0);
    ending.push_back(std::move(process));
  }
  // One deadline covers all waits: with wait_ms 5000, if the first process takes 3000 ms the
  // second gets at most 2000, and once time is up each later wait only tests the state.
  const ULONGLONG deadline = ::GetTickCount64() + wait_ms;
  int ended = 0;
  for (const ScopedKernelHandle& process : ending) {
    const ULONGLONG now = ::GetTickCount64();
    const DWORD left = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
    if (::WaitForSingleObject(process.get(), left) == WAIT_OBJECT_0)
      ++ended;
  }
  return ended;
}

ScopedKernelHandle GetShellUserToken() {
  // The taskbar window belongs to the desktop user's shell, so its process's token is that user's;
  // any step that fails yields no token.
  HWND tray = ::FindWindowW(L"Shell_TrayWnd", nullptr);
  if (!tray)
    return nullptr;
  DWORD process_id = 0;
  ::GetWindowThreadProcessId(tray, &process_id);
  if (process_id == 0)
    return nullptr;
  ScopedKernelHandle process(::OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, process_id));
  if (!process)
    return nullptr;
  HANDLE raw_token = nullptr;
  if (!::OpenProcessToken(process.get(), TOKEN_DUPLICATE, &raw_token))
    return nullptr;
  ScopedKernelHandle token(raw_token);
  HANDLE primary = nullptr;
  // CreateProcessAsUserW needs a primary token, so the opened token is duplicated as one.
  if (!::DuplicateTokenEx(token.get(), TOKEN_ALL_ACCESS, nullptr, SecurityImpersonation,
                          TokenPrimary, &primary))
    return nullptr;
  return ScopedKernelHandle(primary);
}

void start_run(const std::wstring& arguments) {
  const std::wstring exe = ExpandPathMacros(L"$INSTDIR/tessaly.exe", false);
  if (IsVistaOrLater() && StartAsShellUser(exe, arguments))
    return;
  const HINSTANCE result =
      ::ShellExecuteW(nullptr, L"open", exe.c_str(), arguments.c_str(), nullptr, SW_SHOW);
  // ShellExecuteW reports success with a value above 32; smaller values are error codes and are
  // logged as they are.
  const INT_PTR code = reinterpret_cast<INT_PTR>(result);
  if (code > 32)
    VLOGW(LV_APP, L"start_run %s, %s", exe.c_str(), arguments.c_str());
  else
    VLOGW(LV_ERR, L"start_run %s, %s failed %d", exe.c_str(), arguments.c_str(),
          static_cast<int>(code));
}

}  // namespace setup
