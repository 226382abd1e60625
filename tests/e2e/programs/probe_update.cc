// Stands in for a downloaded installer: appends "started" and the command line it was started with
// to the file named by TESSALY_PROBE_FILE and ends, so a test sees whether the client started it.
#include <windows.h>

#include <string>

#include "append_line.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR command_line, int) {
  const std::wstring line = std::wstring(L"started ") + (command_line ? command_line : L"");
  return AppendLineToFileOf(L"TESSALY_PROBE_FILE", line) ? 0 : 2;
}
