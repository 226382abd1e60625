/*
 * Test helpers for the client's file and clipboard code. They provide a unique temporary folder
 * removed with its contents, a redirection of the user-data folder into such a folder, existence
 * checks, and a second thread that keeps the clipboard open. Each scoped type does its work in the
 * constructor and undoes it in the destructor, so a test starts fresh and leaves nothing behind.
 */
#ifndef TESTS_APP_APP_TEST_UTIL_H_
#define TESTS_APP_APP_TEST_UTIL_H_

#include <windows.h>

#include <string>
#include <thread>

#include "app/utils/app_util.h"

namespace app_test {

// Removes a folder with everything in it.
inline void RemoveTree(const std::wstring& dir) {
  // Depth first: each subfolder is emptied by recursion before the folder itself is removed. A
  // failed delete is not reported.
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW((dir + L"\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = data.cFileName;
      if (name == L"." || name == L"..")
        continue;
      const std::wstring path = dir + L"\\" + name;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(path);
      else
        ::DeleteFileW(path.c_str());
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
  }
  ::RemoveDirectoryW(dir.c_str());
}

// A fresh folder under the temporary folder, removed with its content at the end.
class ScopedTempDir {
 public:
  ScopedTempDir() {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    // The process id keeps names apart across runs, and the counter keeps them apart within one
    // run. When a name already exists, CreateDirectoryW fails and the loop tries the next number.
    static int counter = 0;
    for (;;) {
      path_ = std::wstring(temp) + L"tessaly_app_test_" + std::to_wstring(::GetCurrentProcessId()) +
              L"_" + std::to_wstring(++counter);
      if (::CreateDirectoryW(path_.c_str(), nullptr))
        break;
    }
  }
  ~ScopedTempDir() { RemoveTree(path_); }
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  // Without a trailing separator.
  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
};

// Points the user-data folder at "<temp>\Corvane\Tessaly" for the lifetime of the object.
class ScopedLocalAppData {
 public:
  // Members are built first, so the folder exists before it is set with a trailing separator. The
  // destructor clears the setting with an empty string before the folder is removed.
  ScopedLocalAppData() { SetLocalAppDataDirForTesting(dir_.path() + L"\\"); }
  ~ScopedLocalAppData() { SetLocalAppDataDirForTesting(std::wstring()); }

  const std::wstring& root() const { return dir_.path(); }
  std::wstring user_data() const { return dir_.path() + L"\\Corvane\\Tessaly"; }

 private:
  ScopedTempDir dir_;
};

inline bool FileExists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline bool IsDirectory(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Another thread's window holds the clipboard open while this object lives, as another program
// might. is_holding() tells whether it got it.
class ScopedClipboardHolder {
 public:
  // Waits up to 10 s for the holder thread to try the clipboard, so is_holding() is settled once
  // the constructor returns.
  ScopedClipboardHolder()
      : opened_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        release_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        thread_([this] { Hold(); }) {
    ::WaitForSingleObject(opened_, 10000);
  }
  // Signals the release, then joins the thread. The thread closes the clipboard and destroys its
  // window before the events are closed.
  ~ScopedClipboardHolder() {
    ::SetEvent(release_);
    thread_.join();
    ::CloseHandle(opened_);
    ::CloseHandle(release_);
  }
  ScopedClipboardHolder(const ScopedClipboardHolder&) = delete;
  ScopedClipboardHolder& operator=(const ScopedClipboardHolder&) = delete;

  bool is_holding() const { return holding_; }

 private:
  void Hold() {
    HWND window = ::CreateWindowExW(0, L"STATIC", L"holder", 0, 0, 0, 1, 1, HWND_MESSAGE,
                                    nullptr, nullptr, nullptr);
    // A message-only window is enough to own the clipboard. The result is stored before opened_ is
    // signalled, which is what lets the constructing thread read holding_ safely afterwards.
    holding_ = ::OpenClipboard(window) != FALSE;
    ::SetEvent(opened_);
    ::WaitForSingleObject(release_, 10000);
    if (holding_)
      ::CloseClipboard();
    ::DestroyWindow(window);
  }

  HANDLE opened_;
  HANDLE release_;
  bool holding_ = false;
  // Declared last, so the thread starts only after the events and holding_ are initialised.
  std::thread thread_;
};

}  // namespace app_test

#endif  // TESTS_APP_APP_TEST_UTIL_H_
