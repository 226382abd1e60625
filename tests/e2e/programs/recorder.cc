// Registered in the test prefix as the handler of http, https and "tel" addresses: appends the
// command line it was started with (UTF-8, one line) to the file named by TESSALY_RECORDER_FILE,
// so a test can see what the client handed to the operating system.
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR command_line, int) {
  wchar_t path[MAX_PATH] = {};
  if (!::GetEnvironmentVariableW(L"TESSALY_RECORDER_FILE", path, MAX_PATH)) return 2;
  const std::wstring text = std::wstring(command_line ? command_line : L"") + L"\n";
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string utf8(size, '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &utf8[0], size,
                        nullptr, nullptr);
  HANDLE file = ::CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  DWORD written = 0;
  ::WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
  ::CloseHandle(file);
  return 0;
}
