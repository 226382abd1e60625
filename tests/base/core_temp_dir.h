// A fresh folder under the system temp folder for one test, removed with its
// files afterwards.
#ifndef TESTS_BASE_CORE_TEMP_DIR_H_
#define TESTS_BASE_CORE_TEMP_DIR_H_

#include <windows.h>

#include <string>

namespace velt_test {

class CoreTempDir {
 public:
  CoreTempDir() {
    wchar_t base[MAX_PATH];
    DWORD length = ::GetTempPathW(MAX_PATH, base);
    static LONG counter = 0;
    path_.assign(base, length);
    path_ += L"velt_core_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
             std::to_wstring(::InterlockedIncrement(&counter)) + L"\\";
    ::CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~CoreTempDir() { RemoveTree(path_); }
  CoreTempDir(const CoreTempDir&) = delete;
  CoreTempDir& operator=(const CoreTempDir&) = delete;

  // The folder, with a trailing backslash.
  const std::wstring& path() const { return path_; }
  std::wstring File(const std::wstring& name) const { return path_ + name; }

 private:
  static void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW((folder + L"*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        std::wstring full = folder + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          RemoveTree(full + L"\\");
        else
          ::DeleteFileW(full.c_str());
      } while (::FindNextFileW(find, &data));
      ::FindClose(find);
    }
    ::RemoveDirectoryW(folder.c_str());
  }

  std::wstring path_;
};

}  // namespace velt_test

#endif  // TESTS_BASE_CORE_TEMP_DIR_H_
