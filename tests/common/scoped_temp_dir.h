// A fresh folder under the system temp folder for one test, removed with its files afterwards.
#ifndef TESTS_COMMON_SCOPED_TEMP_DIR_H_
#define TESTS_COMMON_SCOPED_TEMP_DIR_H_

#include <windows.h>

#include <string>

namespace test_util {

class ScopedTempDir {
 public:
  explicit ScopedTempDir(const std::wstring& prefix = L"tessaly_test_") {
    wchar_t base[MAX_PATH];
    const DWORD length = ::GetTempPathW(MAX_PATH, base);
    // The counter is static, so it is shared by every instance in the process, and
    // InterlockedIncrement stops two constructors on different threads from reading the same
    // value. For example, the second instance made in process 4120 gets
    // "<temp>tessaly_test_4120_2\", since GetTempPathW's result already ends in a backslash.
    static LONG counter = 0;
    path_.assign(base, length);
    path_ += prefix + std::to_wstring(::GetCurrentProcessId()) + L"_" +
             std::to_wstring(::InterlockedIncrement(&counter)) + L"\\";
    ::CreateDirectoryW(path_.c_str(), nullptr);
  }
  // Removes the folder and everything in it when the object goes out of scope; copying is deleted
  // so that only one object removes a given folder.
  ~ScopedTempDir() { RemoveTree(path_); }
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  // The folder, with a trailing backslash.
  const std::wstring& path() const { return path_; }
  std::wstring File(const std::wstring& name) const { return path_ + name; }

 private:
  // The folder must end in a backslash because "*" and entry names are appended to it directly;
  // subfolders get one added before the recursive call. "." and ".." are skipped so the walk never
  // turns back on this folder or its parent. Contents go first because RemoveDirectoryW only
  // removes an empty folder.
  static void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW((folder + L"*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
          continue;
        const std::wstring full = folder + name;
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

}  // namespace test_util

#endif  // TESTS_COMMON_SCOPED_TEMP_DIR_H_
