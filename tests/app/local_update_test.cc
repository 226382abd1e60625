// The update files at the first start after an update: the installer that started the client is
// "update.exe" itself and may still be ending.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "app/utils/app_util.h"
#include "app/utils/local_update.h"

namespace {

bool Exists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// CREATE_ALWAYS truncates any file left by an earlier run; the tests check only whether files
// exist, not what they hold.
void Write(const std::wstring& path) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  DWORD written = 0;
  ::WriteFile(file, "25", 2, &written, nullptr);
  ::CloseHandle(file);
}

class AfterUpdateTest : public testing::Test {
 protected:
  // Each test starts with both update files freshly written, under a folder in the temp path that
  // the app-data directory is pointed at.
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring dir = std::wstring(temp) + L"local_update_test\\";
    ::CreateDirectoryW(dir.c_str(), nullptr);
    SetLocalAppDataDirForTesting(dir);
    flag_ = GetUserFilePath(kUserFileUpdateFlag);
    installer_ = GetUserFilePath(kUserFileUpdateInstaller);
    Write(flag_);
    Write(installer_);
  }
  // Both deletes run even when the test already removed the files, so a failing test leaves
  // nothing behind.
  void TearDown() override {
    ::DeleteFileW(flag_.c_str());
    ::DeleteFileW(installer_.c_str());
    SetLocalAppDataDirForTesting(L"");
  }
  std::wstring flag_;
  std::wstring installer_;
};

TEST_F(AfterUpdateTest, DeletesBothFiles) {
  // With a zero wait and no handle open, both files are removed at once.
  DeleteUpdateFilesAfterUpdate(0);
  EXPECT_FALSE(Exists(flag_));
  EXPECT_FALSE(Exists(installer_));
}

// The handle is closed after 500 ms while DeleteUpdateFilesAfterUpdate may wait up to 10000 ms, so
// the installer disappears only if the function keeps retrying instead of giving up at its first
// failed delete.
TEST_F(AfterUpdateTest, WaitsForTheInstallerThatIsStillEnding) {
  // Held open without delete sharing, as the running installer holds its own program file.
  HANDLE running = ::CreateFileW(installer_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, running);
  std::thread ends([running] {
    ::Sleep(500);
    ::CloseHandle(running);
  });
  DeleteUpdateFilesAfterUpdate(10000);
  // Joining before the checks makes sure the handle is closed and the thread ended whatever the
  // function did.
  ends.join();
  EXPECT_FALSE(Exists(flag_));
  EXPECT_FALSE(Exists(installer_)) << "the installer's file outlives the update";
}

// The handle stays open for the whole call, so the 300 ms budget must run out; the 5000 ms bound
// shows the function returns instead of waiting indefinitely, and the handle is closed afterwards
// so TearDown can delete the file.
TEST_F(AfterUpdateTest, GivesUpOnAFileThatStaysInUse) {
  HANDLE running = ::CreateFileW(installer_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, running);
  const ULONGLONG start = ::GetTickCount64();
  DeleteUpdateFilesAfterUpdate(300);
  EXPECT_LT(::GetTickCount64() - start, 5000u);
  EXPECT_TRUE(Exists(installer_));
  ::CloseHandle(running);
}

}  // namespace
