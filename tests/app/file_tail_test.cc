#include "app/utils/file_tail.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "app_test_util.h"
#include "base/file/file_util.h"

namespace {

// Bytes that text-mode file handling would change: CR LF, lone LF and CR, Ctrl-Z, NUL.
std::string TrickyBytes(size_t size) {
  static const char kPattern[] = "line\r\nlone lf\nlone cr\r\x1A end\0x\r\n\xEF\xBB\xBF";
  std::string bytes;
  while (bytes.size() < size)
    bytes.append(kPattern, sizeof(kPattern) - 1);
  bytes.resize(size);
  return bytes;
}

class FileTailTest : public ::testing::Test {
 protected:
  std::wstring path() const { return dir_.path() + L"\\voip.log"; }
  std::wstring backup() const { return path() + L".old"; }
  std::string Read(const std::wstring& file) const {
    std::string bytes;
    EXPECT_TRUE(velt::ReadWholeFile(file, bytes));
    return bytes;
  }

  app_test::ScopedTempDir dir_;
};

TEST_F(FileTailTest, Table) {
  struct Case {
    size_t size;
    int64_t limit;
    int64_t keep;
    bool trimmed;
  } cases[] = {
      {1000, 1000, 300, true},     // exactly at the limit
      {999, 1000, 300, false},     // one byte below
      {50000, 1000, 30000, true},  // a tail longer than one copy block
      {1000, 500, 1000, true},     // keeps everything: same bytes again
      {1000, 500, 1001, false},    // cannot seek before the start
      {1000, 500, 0, true},        // keeps nothing
      {0, 0, 0, true},             // an empty file at a zero limit
  };
  for (const Case& c : cases) {
    const std::string bytes = TrickyBytes(c.size);
    ASSERT_EQ(static_cast<int64_t>(bytes.size()), velt::WriteWholeFile(path(), bytes));
    TrimFileToTail(path(), c.limit, c.keep);
    const std::string expected = c.trimmed ? bytes.substr(bytes.size() - c.keep) : bytes;
    EXPECT_EQ(expected, Read(path())) << c.size << " " << c.limit << " " << c.keep;
    EXPECT_FALSE(app_test::FileExists(backup())) << c.size << " " << c.limit << " " << c.keep;
  }
}

TEST_F(FileTailTest, MissingFileStaysMissing) {
  TrimFileToTail(path(), 0, 0);
  EXPECT_FALSE(app_test::FileExists(path()));
  EXPECT_FALSE(app_test::FileExists(backup()));
}

TEST_F(FileTailTest, ReplacesAnOldBackup) {
  ASSERT_EQ(5, velt::WriteWholeFile(backup(), "stale"));
  ASSERT_EQ(10, velt::WriteWholeFile(path(), "0123456789"));
  TrimFileToTail(path(), 10, 4);
  EXPECT_EQ("6789", Read(path()));
  EXPECT_FALSE(app_test::FileExists(backup()));
}

TEST_F(FileTailTest, FileHeldOpenKeepsItsContent) {
  const std::string bytes = TrickyBytes(4096);
  ASSERT_EQ(4096, velt::WriteWholeFile(path(), bytes));
  // Another writer holds the log open without allowing deletion, as a running SDK would.
  HANDLE holder = ::CreateFileW(path().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, holder);
  TrimFileToTail(path(), 1024, 512);
  ::CloseHandle(holder);
  EXPECT_EQ(bytes, Read(path()));
  EXPECT_FALSE(app_test::FileExists(backup()));
}

}  // namespace
