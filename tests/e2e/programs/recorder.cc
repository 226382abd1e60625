// Registered in the test prefix as the handler of http, https and "tel" addresses: appends the
// command line it was started with to the file named by TESSALY_RECORDER_FILE, so a test can see
// what the client handed to the operating system.
#include <windows.h>

#include "append_line.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR command_line, int) {
  return AppendLineToFileOf(L"TESSALY_RECORDER_FILE", command_line ? command_line : L"") ? 0 : 2;
}
