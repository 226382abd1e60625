/*
 * Writes a minidump when an exception reaches the unhandled-exception filter. The filter names a
 * timestamped file in the user-data folder, adds it to DumpList, then writes it with
 * MiniDumpWriteDump. When a ClientHandler instance exists, it offers a restart that passes
 * "/AppCrash <path>". MinidumpCallback drops the modules that the scanned memory does not refer
 * to.
 */
#include "app/app/crash_dump.h"

#include <string>
#include <vector>

#include "app/app/restart_app.h"
#include "app/cef/client_handler.h"
#include "app/utils/app_util.h"
#include "app/utils/dump_list.h"
#include "base/util/string_util.h"

namespace {

// MiniDumpScanMemory makes dbghelp mark referenced modules with ModuleReferencedByMemory, which
// the callback below relies on.
constexpr MINIDUMP_TYPE kDumpType =
    static_cast<MINIDUMP_TYPE>(MiniDumpScanMemory | MiniDumpWithIndirectlyReferencedMemory);

// The name is the local time to the second, so two crashes in the same second share a file, and
// CREATE_ALWAYS overwrites it.
std::wstring DumpPath() {
  SYSTEMTIME now = {};
  ::GetLocalTime(&now);
  return GetUserDataDir() + L"\\" +
         velt::StringPrintfW(L"%04d%02d%02d_%02d%02d%02d.dmp", now.wYear, now.wMonth, now.wDay,
                             now.wHour, now.wMinute, now.wSecond);
}

void WriteDump(const std::wstring& path, EXCEPTION_POINTERS* exception) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  // If the file cannot be created, no dump is written, though its path is already listed.
  if (file == INVALID_HANDLE_VALUE) return;
  MINIDUMP_EXCEPTION_INFORMATION info = {};
  // The filter runs on the faulting thread, so the current thread is the one that raised the
  // exception.
  info.ThreadId = ::GetCurrentThreadId();
  info.ExceptionPointers = exception;
  info.ClientPointers = FALSE;
  MINIDUMP_CALLBACK_INFORMATION callback = {};
  callback.CallbackRoutine = &MinidumpCallback;
  ::MiniDumpWriteDump(::GetCurrentProcess(), ::GetCurrentProcessId(), file, kDumpType, &info,
                      nullptr, &callback);
  ::CloseHandle(file);
}

}  // namespace

BOOL CALLBACK MinidumpCallback(PVOID param, const PMINIDUMP_CALLBACK_INPUT input,
                               PMINIDUMP_CALLBACK_OUTPUT output) {
  if (!input || !output) return FALSE;
  switch (input->CallbackType) {
    case ModuleCallback:
      // A module that the scanned memory does not refer to loses ModuleWriteModule and is left out
      // of the dump.
      if (!(output->ModuleWriteFlags & ModuleReferencedByMemory))
        output->ModuleWriteFlags &= ~ModuleWriteModule;
      return TRUE;
    case ThreadCallback:
    case ThreadExCallback:
    case IncludeThreadCallback:
    case IncludeModuleCallback:
      return TRUE;
    default:
      return FALSE;
  }
}

LONG WINAPI CrashExceptionFilter(EXCEPTION_POINTERS* exception) {
  const std::wstring path = DumpPath();
  // The path is listed before the dump is written, so it stays listed even if writing stops
  // partway.
  DumpList::Append(std::vector<std::wstring>{path});
  WriteDump(path, exception);
  orbanel_cef::ClientHandler* client = orbanel_cef::ClientHandler::GetInstance();
  if (client) {
    const int answer = ::MessageBoxW(client->GetBrowserHwnd(),
                                     L"对不起，软件崩溃了，点击 确定 后将重启软件！", L"提示",
                                     MB_OKCANCEL);
    // Whether or not the user restarts, EXCEPTION_EXECUTE_HANDLER then ends the process.
    if (answer == IDOK) RestartApp(velt::StringPrintfW(L" /%s %s ", L"AppCrash", path.c_str()));
  }
  return EXCEPTION_EXECUTE_HANDLER;
}
