// The one trim of every log (ours and other components'), on bytes that a text-mode copy would
// change and with other programs holding the file.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "base/file/file_util.h"
#include "base/log/log.h"
#include "core_temp_dir.h"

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

bool Exists(const std::wstring& path) { return velt::GetFileSize(path) >= 0; }

class FileTailTest : public ::testing::Test {
 protected:
  std::wstring path() const { return dir_.File(L"voip.log"); }
  std::wstring backup() const { return path() + L".old"; }
  std::string Read(const std::wstring& file) const {
    std::string bytes;
    EXPECT_TRUE(velt::ReadWholeFile(file, bytes));
    return bytes;
  }

  velt_test::CoreTempDir dir_;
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
    velt::KeepFileTail(path(), c.limit, c.keep);
    const std::string expected = c.trimmed ? bytes.substr(bytes.size() - c.keep) : bytes;
    EXPECT_EQ(expected, Read(path())) << c.size << " " << c.limit << " " << c.keep;
    EXPECT_FALSE(Exists(backup())) << c.size << " " << c.limit << " " << c.keep;
  }
}

TEST_F(FileTailTest, MissingFileStaysMissing) {
  velt::KeepFileTail(path(), 0, 0);
  EXPECT_FALSE(Exists(path()));
  EXPECT_FALSE(Exists(backup()));
}

TEST_F(FileTailTest, ReplacesAnOldBackup) {
  ASSERT_EQ(5, velt::WriteWholeFile(backup(), "stale"));
  ASSERT_EQ(10, velt::WriteWholeFile(path(), "0123456789"));
  velt::KeepFileTail(path(), 10, 4);
  EXPECT_EQ("6789", Read(path()));
  EXPECT_FALSE(Exists(backup()));
}

TEST_F(FileTailTest, FileHeldOpenKeepsItsContent) {
  const std::string bytes = TrickyBytes(4096);
  ASSERT_EQ(4096, velt::WriteWholeFile(path(), bytes));
  // Another writer holds the log open without allowing deletion, as a running SDK would.
  HANDLE holder = ::CreateFileW(path().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, holder);
  velt::KeepFileTail(path(), 1024, 512);
  ::CloseHandle(holder);
  EXPECT_EQ(bytes, Read(path()));
  EXPECT_FALSE(Exists(backup()));
}

// Readers that share writing keep their handles while the file is cut where it is (with delete
// sharing the old trim deleted the file under them and stranded its tail in ".old"); a reader that
// shares no writing holds every writer off, the trim included.
TEST_F(FileTailTest, ReadersHoldingTheFile) {
  struct Case {
    DWORD share;
    bool trimmed;
  } const cases[] = {
      {FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
      {FILE_SHARE_READ | FILE_SHARE_WRITE, true},
      {FILE_SHARE_READ, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.share);
    const std::string bytes = TrickyBytes(20000);
    ASSERT_EQ(20000, velt::WriteWholeFile(path(), bytes));
    HANDLE reader = ::CreateFileW(path().c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, reader);
    velt::KeepFileTail(path(), 10000, 5000);
    // The reader reads on from where it was, in the same file.
    char first[4] = {};
    DWORD read = 0;
    EXPECT_TRUE(::ReadFile(reader, first, sizeof(first), &read, nullptr));
    ::CloseHandle(reader);
    EXPECT_EQ(c.trimmed ? bytes.substr(15000) : bytes, Read(path()));
    EXPECT_FALSE(Exists(backup()));
  }
}

}  // namespace
