// Stands in for the client in the process tests: notes its command line in "started.txt" beside
// itself, and with "/wait" stays running until it is ended.
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring file(path, length);
  file = file.substr(0, file.rfind(L'\\') + 1) + L"started.txt";
  const std::wstring command_line = ::GetCommandLineW();
  HANDLE out = ::CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_ALWAYS, 0, nullptr);
  if (out != INVALID_HANDLE_VALUE) {
    const std::wstring line = command_line + L"\n";
    DWORD written = 0;
    ::WriteFile(out, line.data(), static_cast<DWORD>(line.size() * sizeof(wchar_t)), &written,
                nullptr);
    ::CloseHandle(out);
  }
  if (command_line.find(L"/wait") != std::wstring::npos)
    ::Sleep(60000);
  return 0;
}
