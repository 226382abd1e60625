#include "setup/app/setup_process.h"

#include <windows.h>

#include <clocale>

#include "setup/app/setup_log.h"

namespace setup {

std::unique_ptr<velt::AtExitManager> BeginSetupProcess() {
  ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  ::SetDllDirectoryW(L"");
  auto at_exit = std::make_unique<velt::AtExitManager>();
  _wsetlocale(LC_ALL, L"chs");
  InitSetupLog();
  return at_exit;
}

}  // namespace setup
