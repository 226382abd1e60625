// Appends one line of text, as UTF-8, to the file named by an environment variable: how the test
// helper programs report what they were handed.
#ifndef TESTS_E2E_PROGRAMS_APPEND_LINE_H_
#define TESTS_E2E_PROGRAMS_APPEND_LINE_H_

#include <windows.h>

#include <string>

// False when the variable is not set or the file cannot be written.
inline bool AppendLineToFileOf(const wchar_t* variable, const std::wstring& line) {
  wchar_t path[MAX_PATH] = {};
  if (!::GetEnvironmentVariableW(variable, path, MAX_PATH)) return false;
  const std::wstring text = line + L"\n";
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string utf8(size, '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &utf8[0], size,
                        nullptr, nullptr);
  HANDLE file = ::CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      ::WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr) != FALSE;
  ::CloseHandle(file);
  return ok;
}

#endif  // TESTS_E2E_PROGRAMS_APPEND_LINE_H_
