// One of several processes that log to the same file at once:
//   log_writer <folder> <file name> <lines> <start event>
// Waits for the start event so that every writer begins together, then logs |lines| lines of
// the form "writer <pid> line <i> xxx...".
#include <windows.h>

#include <stdlib.h>

#include <string>

#include "base/log/log.h"
#include "base/util/at_exit.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 5) return 2;
  velt::AtExitManager exit_manager;
  velt::Log_Impl* log = velt::Log_Impl::GetInstance();
  log->AddFlags(0x21B);
  const std::wstring folder = std::wstring(argv[1]) + L"\\";
  log->SetDirectory(folder.c_str());
  log->SetFileName(argv[2]);
  log->SetLevel(velt::LV_APP);
  const int lines = _wtoi(argv[3]);
  HANDLE start = ::OpenEventW(SYNCHRONIZE, FALSE, argv[4]);
  if (!start || ::WaitForSingleObject(start, 30000) != WAIT_OBJECT_0) return 3;
  ::CloseHandle(start);
  const std::string padding(150, 'x');
  for (int i = 0; i < lines; ++i)
    VLOG(LV_APP, "writer %lu line %d %s", ::GetCurrentProcessId(), i, padding.c_str());
  return 0;
}
