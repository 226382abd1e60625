/*
 * Tests PackLogs and PackLogsToLocalZip in a scoped local app-data folder: the fixture writes four
 * log files, each test packs them, and the archive is read back as ordered name and contents
 * pairs. Each log enters as a ".bk" copy in a fixed order, a dump becomes a fifth member, missing
 * files are skipped, and no ".bk" copy may remain in the user-data folder afterwards.
 */
#include "app/utils/log_util.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/utils/dump_list.h"
#include "app_test_util.h"
#include "base/file/file_util.h"
#include "base/util/string_util.h"
#include "zip_test_util.h"

namespace {

using Members = std::vector<std::pair<std::string, std::string>>;

class PackLogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetUserDataDir();
    for (const auto& log : kLogs)
      ASSERT_GE(velt::WriteWholeFile(UserFile(log.first), log.second), 0);
  }

  std::wstring UserFile(const std::wstring& name) const { return data_.user_data() + L"\\" + name; }

  // No "*.bk" copy is left in the user-data folder.
  void ExpectNoCopiesLeft() const {
    // found is unset when nothing matches, but gtest streams the message only when the expectation
    // fails, which is exactly when a match filled it.
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW(UserFile(L"*.bk").c_str(), &found);
    EXPECT_EQ(INVALID_HANDLE_VALUE, find) << "left: " << velt::UTF16ToUTF8(found.cFileName);
    if (find != INVALID_HANDLE_VALUE)
      ::FindClose(find);
  }

  const std::vector<std::pair<std::wstring, std::string>> kLogs = {
      {L"web_log.txt", "engine log\n"},
      {L"tessaly_log.txt", "client log\n"},
      {L"tessaly_http_log.txt", "http log\n"},
      {L"voip.log", "voip trace\n"},
  };
  // Expected members in archive order: each log name gains ".bk" and keeps its contents.
  const Members kLogMembers = {
      {"web_log.txt.bk", "engine log\n"},
      {"tessaly_log.txt.bk", "client log\n"},
      {"tessaly_http_log.txt.bk", "http log\n"},
      {"voip.log.bk", "voip trace\n"},
  };
  app_test::ScopedLocalAppData data_;
};

TEST_F(PackLogsTest, FourLogCopiesInMemberOrder) {
  const std::wstring archive = UserFile(L"support.zip");
  ASSERT_TRUE(PackLogs(archive, L""));
  EXPECT_EQ(kLogMembers, app_test::ReadZipMembers(archive));
  ExpectNoCopiesLeft();
}

TEST_F(PackLogsTest, DumpCopyIsTheFifthMember) {
  const std::wstring dump = UserFile(L"20261214_101500.dmp");
  // The dump holds a zero byte, built with the length-taking constructor, so a copy that stopped
  // at the first zero would fail the comparison.
  ASSERT_GE(velt::WriteWholeFile(dump, std::string("MDMP\0\x01", 6)), 0);
  const std::wstring archive = UserFile(L"support.zip");
  ASSERT_TRUE(PackLogs(archive, dump));
  Members expected = kLogMembers;
  expected.emplace_back("20261214_101500.dmp.bk", std::string("MDMP\0\x01", 6));
  EXPECT_EQ(expected, app_test::ReadZipMembers(archive));
  // The dump itself stays; only its ".bk" copy is removed.
  EXPECT_TRUE(app_test::FileExists(dump));
  ExpectNoCopiesLeft();
}

TEST_F(PackLogsTest, MissingLogLeavesOnlyItsMemberOut) {
  velt::RemoveFile(UserFile(L"tessaly_http_log.txt"));
  const std::wstring archive = UserFile(L"support.zip");
  // Both a missing log and a missing dump are skipped and PackLogs still succeeds; index 2 of the
  // expected members is the HTTP log.
  ASSERT_TRUE(PackLogs(archive, UserFile(L"missing.dmp")));
  Members expected = kLogMembers;
  expected.erase(expected.begin() + 2);
  EXPECT_EQ(expected, app_test::ReadZipMembers(archive));
  ExpectNoCopiesLeft();
}

TEST_F(PackLogsTest, ArchiveThatCannotBeCreatedFails) {
  // The archive's folder does not exist, so packing fails, and the copies must still be cleaned
  // up.
  EXPECT_FALSE(PackLogs(UserFile(L"no such folder\\support.zip"), L""));
  ExpectNoCopiesLeft();
}

TEST_F(PackLogsTest, LocalZipReplacesTheOldOneAndTakesTheNewestDump) {
  const std::wstring archive = UserFile(L"tessaly_logs.zip");
  ASSERT_GE(velt::WriteWholeFile(archive, "old archive"), 0);
  ASSERT_GE(velt::WriteWholeFile(UserFile(L"old.dmp"), "old dump"), 0);
  ASSERT_GE(velt::WriteWholeFile(UserFile(L"new.dmp"), "new dump"), 0);
  // Of the two dumps in the list, only the one appended last goes into the archive, and the old
  // archive file is replaced rather than appended to.
  ASSERT_TRUE(DumpList::Append({UserFile(L"old.dmp"), UserFile(L"new.dmp")}));

  int calls = 0;
  PackLogsToLocalZip([&](bool ok, const std::wstring& path) {
    ++calls;
    EXPECT_TRUE(ok);
    EXPECT_EQ(archive, path);
  });
  // The callback has run exactly once by the time PackLogsToLocalZip returns.
  EXPECT_EQ(1, calls);
  Members expected = kLogMembers;
  expected.emplace_back("new.dmp.bk", "new dump");
  EXPECT_EQ(expected, app_test::ReadZipMembers(archive));
}

}  // namespace
