#include "setup/app/setup_process.h"

#include <windows.h>

#include <clocale>

#include "setup/app/setup_log.h"

namespace setup {

namespace {

// Windows 7 gained SetDefaultDllDirectories only with update KB2533623, and a program that
// imports it does not start at all where it is missing: it is looked up when the program runs.
using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);

// Where the call exists, the search for every later load leaves out the program's folder and the
// current folder. Where it does not, taking the current folder out of the search order is what
// the older system offers (the program's folder stays: our own DLLs are linked in statically).
void RestrictDllSearch() {
  HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  auto set_default = kernel != nullptr
                         ? reinterpret_cast<SetDefaultDllDirectoriesFunction>(reinterpret_cast<void*>(
                               ::GetProcAddress(kernel, "SetDefaultDllDirectories")))
                         : nullptr;
  if (set_default != nullptr)
    set_default(LOAD_LIBRARY_SEARCH_SYSTEM32);
  ::SetDllDirectoryW(L"");
}

}  // namespace

std::unique_ptr<velt::AtExitManager> BeginSetupProcess() {
  RestrictDllSearch();
  auto at_exit = std::make_unique<velt::AtExitManager>();
  _wsetlocale(LC_ALL, L"chs");
  InitSetupLog();
  return at_exit;
}

}  // namespace setup
