/*
 * Tests for the client's user-data paths and its start-up log handling, each run against a
 * user-data folder moved into a fresh temporary folder. The path tests check folder creation,
 * trailing separators and the file name each kind number maps to. The InitLog tests fill the
 * folder with logs of chosen sizes and run the start-up preparation. They then check which logs
 * are kept whole, cut to their tail or deleted, including while other handles hold them open. A
 * global environment keeps an at-exit manager alive for the logger across all tests.
 */
#include "app/utils/app_util.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app_test_util.h"
#include "base/file/file_util.h"
#include "base/log/log.h"
#include "base/util/at_exit.h"
#include "base/util/string_util.h"

namespace {

constexpr int64_t kMiB = 1024 * 1024;

// Log-like content: numbered lines ending in CR LF, cut to |size| bytes.
std::string LogBytes(int64_t size) {
  // Built line by line until it has at least |size| bytes, then cut to size. The same size always
  // gives the same bytes, so a test can compare a kept tail with the end of a fresh copy.
  std::string bytes;
  bytes.reserve(static_cast<size_t>(size) + 64);
  for (int line = 0; static_cast<int64_t>(bytes.size()) < size; ++line)
    bytes += "[2026-12-14 10:00:00 1/2 x.cc:1 LV_APP] line " + std::to_string(line) + "\r\n";
  bytes.resize(static_cast<size_t>(size));
  return bytes;
}

// The logger registers its end with the at-exit manager, which lives as long as the program.
class AtExitEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { at_exit_ = std::make_unique<velt::AtExitManager>(); }
  void TearDown() override { at_exit_.reset(); }

 private:
  std::unique_ptr<velt::AtExitManager> at_exit_;
};
// Registered during static initialisation, so the manager exists before the first test and is
// destroyed after the last.
const auto* const g_at_exit_environment =
    ::testing::AddGlobalTestEnvironment(new AtExitEnvironment);

std::string ReadFile(const std::wstring& path) {
  std::string bytes;
  // A failed read counts as a test failure. The empty string returned then also fails the
  // comparisons that follow.
  EXPECT_TRUE(velt::ReadWholeFile(path, bytes));
  return bytes;
}

TEST(UserDataDirTest, FirstRequestCreatesTheFolderWithoutTrailingSeparator) {
  app_test::ScopedLocalAppData app_data;
  EXPECT_FALSE(app_test::IsDirectory(app_data.user_data()));
  const std::wstring dir = GetUserDataDir();
  EXPECT_EQ(app_data.user_data(), dir);
  EXPECT_TRUE(app_test::IsDirectory(dir));
  // The user-data folder has no trailing separator, unlike the picture folder and the desktop
  // folder.
  EXPECT_NE(L'\\', dir.back());

  // Removed behind the client's back: the next request makes it again.
  app_test::RemoveTree(dir);
  // The same path comes back, and the folder is recreated.
  EXPECT_EQ(dir, GetUserDataDir());
  EXPECT_TRUE(app_test::IsDirectory(dir));
}

TEST(UserDataDirTest, PictureFolderAndSavedDomain) {
  app_test::ScopedLocalAppData app_data;
  const std::wstring res = GetUserResDir();
  EXPECT_EQ(app_data.user_data() + L"\\res\\", res);
  EXPECT_TRUE(app_test::IsDirectory(res));
  EXPECT_EQ(app_data.user_data() + L"\\domain_cof", GetDomainConfPath());
}

TEST(UserDataDirTest, UserFileNames) {
  app_test::ScopedLocalAppData app_data;
  const wchar_t* names[] = {
      L"",  // 0 names no file
      L"tessaly_log.txt", L"orbanel_log.txt", L"web_log.txt", L"tessaly_http_log.txt",
      L"voip.log",        L"voip.log_mediaConsole.log",       L"update_flag",
      L"update.exe",      L"uploadhost",      L"dumplist",
      L"",  // 11 names no file
  };
  // Kinds 0 and 11 give the folder plus a separator, and so does -1, checked below.
  for (int kind = 0; kind <= 11; ++kind)
    EXPECT_EQ(app_data.user_data() + L"\\" + names[kind], GetUserFilePath(kind)) << kind;
  EXPECT_EQ(app_data.user_data() + L"\\", GetUserFilePath(-1));
}

TEST(UserDataDirTest, TimestampedNames) {
  app_test::ScopedLocalAppData app_data;
  const wchar_t* stems[] = {L"tessaly_log", L"tessaly_log_ping", L"tessaly_log_tracert",
                            L"tessaly_log_http", L"tessaly_log"};
  // Kind 4 uses the same stem as kind 0.
  for (int kind = 0; kind <= 4; ++kind) {
    const std::wstring path = GetTimestampedLogPath(kind);
    const std::wstring prefix = app_data.user_data() + L"\\" + stems[kind] + L"_";
    ASSERT_EQ(prefix, path.substr(0, prefix.size())) << kind;
    // After the prefix, the name must be eight digits starting with 20, an underscore, six time
    // digits, then ".txt".
    EXPECT_TRUE(std::regex_match(velt::UTF16ToUTF8(path.substr(prefix.size())),
                                 std::regex("20[0-9]{6}_[0-2][0-9][0-5][0-9][0-6][0-9]\\.txt")))
        << velt::UTF16ToUTF8(path);
  }
}

TEST(UserDataDirTest, DesktopFolderEndsWithSeparator) {
  const std::wstring desktop = GetDesktopDir();
  ASSERT_FALSE(desktop.empty());
  EXPECT_EQ(L'\\', desktop.back());
}

// The start-up log preparation on a user-data folder filled with old logs.
class InitLogTest : public ::testing::Test {
 protected:
  void Write(int kind, int64_t size) {
    ASSERT_EQ(size, velt::WriteWholeFile(GetUserFilePath(kind), LogBytes(size)));
  }
  int64_t Size(int kind) { return velt::GetFileSize(GetUserFilePath(kind)); }

  app_test::ScopedLocalAppData app_data_;
};

// Expected after one InitLog: the old client log is deleted. The web log (3 MiB) and HTTP log (2
// MiB) are cut to 1 MiB, the VoIP log goes from 4 to 2 MiB, and the media log from 12 to 5 MiB.
TEST_F(InitLogTest, TrimsAndDeletesOldLogs) {
  Write(kUserFileOldClientLog, 100);
  Write(kUserFileWebLog, 3 * kMiB);
  Write(kUserFileClientLog, 12 * kMiB);
  Write(kUserFileHttpLog, 2 * kMiB);  // exactly at its limit
  Write(kUserFileVoipLog, 4 * kMiB);
  Write(kUserFileVoipMediaLog, 12 * kMiB);
  // A fresh copy of the original 12 MiB, used to check which tail was kept.
  const std::string client_log = LogBytes(12 * kMiB);

  InitLog();

  EXPECT_EQ(-1, Size(kUserFileOldClientLog));
  EXPECT_EQ(1 * kMiB, Size(kUserFileWebLog));
  EXPECT_EQ(1 * kMiB, Size(kUserFileHttpLog));
  EXPECT_EQ(2 * kMiB, Size(kUserFileVoipLog));
  EXPECT_EQ(5 * kMiB, Size(kUserFileVoipMediaLog));
  // The client log keeps exactly its last 5 MiB (and gets the lines written since).
  const std::string kept = ReadFile(GetUserFilePath(kUserFileClientLog));
  ASSERT_GE(kept.size(), static_cast<size_t>(5 * kMiB));
  // The file's first 5 MiB must equal bytes 7 MiB to 12 MiB of the original.
  EXPECT_TRUE(kept.compare(0, 5 * kMiB, client_log, client_log.size() - 5 * kMiB, 5 * kMiB) == 0);
  EXPECT_FALSE(app_test::FileExists(GetUserFilePath(kUserFileClientLog) + L".old"));
}

// A log viewer that reads a log while it lets others write, rename and delete it.
HANDLE OpenDeleteSharingReader(const std::wstring& path) {
  // Opened with all three sharing modes, including delete, so InitLog may rename or delete the
  // file under this handle.
  return ::CreateFileW(path.c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// With a reader open on each log, the trimmed tails must still end up at the original paths: 12 to
// 5 MiB, 5 to 2 MiB and 11 to 5 MiB.
TEST_F(InitLogTest, ViewersWithDeleteSharingKeepEveryLogInPlace) {
  struct Log {
    int kind;
    int64_t size;
    int64_t kept;
  } const logs[] = {
      {kUserFileClientLog, 12 * kMiB, 5 * kMiB},
      {kUserFileVoipLog, 5 * kMiB, 2 * kMiB},
      {kUserFileVoipMediaLog, 11 * kMiB, 5 * kMiB},
  };
  std::vector<HANDLE> viewers;
  for (const Log& log : logs) {
    Write(log.kind, log.size);
    viewers.push_back(OpenDeleteSharingReader(GetUserFilePath(log.kind)));
    ASSERT_NE(INVALID_HANDLE_VALUE, viewers.back());
  }
  // The readers stay open until InitLog has finished, so all trimming happens while they hold the
  // files.
  InitLog();
  for (HANDLE viewer : viewers)
    ::CloseHandle(viewer);
  for (const Log& log : logs) {
    const std::wstring path = GetUserFilePath(log.kind);
    SCOPED_TRACE(velt::UTF16ToUTF8(path));
    const std::string bytes = LogBytes(log.size);
    const std::string now = ReadFile(path);
    ASSERT_GE(now.size(), static_cast<size_t>(log.kept));
    EXPECT_TRUE(now.compare(0, log.kept, bytes, bytes.size() - log.kept, log.kept) == 0);
    EXPECT_FALSE(app_test::FileExists(path + L".old"));
  }
}

TEST_F(InitLogTest, KeepsLogsBelowTheirLimits) {
  // Each log is just below the size at which it is expected to be cut (web 2 MiB, VoIP 4 MiB,
  // media 10 MiB). A 9 MiB client log is also kept whole.
  Write(kUserFileWebLog, 2 * kMiB - 1);
  Write(kUserFileClientLog, 9 * kMiB);
  Write(kUserFileVoipLog, 4 * kMiB - 1);
  Write(kUserFileVoipMediaLog, 10 * kMiB - 1);
  InitLog();
  EXPECT_EQ(2 * kMiB - 1, Size(kUserFileWebLog));
  EXPECT_EQ(9 * kMiB, Size(kUserFileClientLog));
  EXPECT_EQ(4 * kMiB - 1, Size(kUserFileVoipLog));
  EXPECT_EQ(10 * kMiB - 1, Size(kUserFileVoipMediaLog));
}

// The media log is only handled when voip.log exists. The first run leaves 25 MiB untouched; after
// a 10-byte voip.log appears, the second run deletes it and leaves voip.log as it was.
TEST_F(InitLogTest, LargeMediaConsoleLogIsDeletedOnlyBesideTheTrace) {
  Write(kUserFileVoipMediaLog, 25 * kMiB);
  InitLog();
  EXPECT_EQ(25 * kMiB, Size(kUserFileVoipMediaLog));  // no "voip.log": untouched

  Write(kUserFileVoipLog, 10);
  InitLog();
  EXPECT_EQ(-1, Size(kUserFileVoipMediaLog));
  EXPECT_EQ(10, Size(kUserFileVoipLog));
}

TEST_F(InitLogTest, MediaConsoleLimitIsTwentyMiB) {
  Write(kUserFileVoipLog, 10);
  // Exactly 20 MiB is cut to 5 MiB; one byte more, below, and the file is deleted.
  Write(kUserFileVoipMediaLog, 20 * kMiB);  // not larger than 20 MiB: trimmed
  InitLog();
  EXPECT_EQ(5 * kMiB, Size(kUserFileVoipMediaLog));

  Write(kUserFileVoipMediaLog, 20 * kMiB + 1);
  InitLog();
  EXPECT_EQ(-1, Size(kUserFileVoipMediaLog));
}

// InitLog also sets up the logger: level LV_APP, plain file names, and the user-data folder with a
// trailing separator as its directory.
TEST_F(InitLogTest, PointsTheLoggerAtTheClientLog) {
  InitLog();
  velt::Log_Impl* log = velt::Log_Impl::GetInstance();
  EXPECT_EQ(velt::LV_APP, log->GetLevel());
  EXPECT_TRUE(log->GetFlags() & velt::LOG_PLAIN_NAME);
  EXPECT_EQ(app_data_.user_data() + L"\\", std::wstring(log->GetDirectory()));

  VLOG(LV_APP, "------- start app (%d)-------", 0);
  // A message at LV_PRO is expected to be filtered out at the LV_APP level.
  VLOG(LV_PRO, "dropped at this level");
  const std::string text = ReadFile(app_data_.user_data() + L"\\tessaly_log.txt");
  // The file must start with three fixed bytes followed by the first line's bracket.
  EXPECT_EQ(0u, text.find("\xEF\xBB\xBF["));
  EXPECT_NE(std::string::npos, text.find("LV_APP] ------- start app (0)-------\r\n"));
  EXPECT_EQ(std::string::npos, text.find("dropped"));
}

}  // namespace
