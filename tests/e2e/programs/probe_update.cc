// Stands in for a downloaded installer: appends the command line it was started with to the file
// named by TESSALY_PROBE_FILE and ends, so a test sees whether the client started it.
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR command_line, int) {
  wchar_t path[MAX_PATH] = {};
  if (!::GetEnvironmentVariableW(L"TESSALY_PROBE_FILE", path, MAX_PATH)) return 2;
  const std::wstring text = std::wstring(L"started ") + (command_line ? command_line : L"") + L"\n";
  HANDLE file = ::CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  DWORD written = 0;
  ::WriteFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written,
              nullptr);
  ::CloseHandle(file);
  return 0;
}
