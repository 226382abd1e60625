#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/file/file_util.h"
#include "common/scoped_temp_dir.h"
#include "setup/main/archive_path_map.h"
#include "setup/main/install_paths.h"
#include "setup/main/payload_archive.h"
#include "setup/main/payload_file.h"

namespace setup {
namespace {

bool Exists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ReadFile(const std::wstring& path) {
  std::string bytes;
  EXPECT_TRUE(velt::ReadWholeFile(path, bytes)) << path;
  return bytes;
}

TEST(PayloadFileTest, MemoryReadsInChunksAndSeeks) {
  std::vector<uint8_t> data((9u << 20) + 5);
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<uint8_t>(i * 7);
  PayloadFile file;
  file.data = data.data();
  file.size = static_cast<uint32_t>(data.size());
  std::vector<uint8_t> out(data.size() + 100);
  size_t size = out.size();
  ASSERT_EQ(PayloadFile_Read(&file, out.data(), &size), 0u);
  EXPECT_EQ(size, data.size()) << "a read over 4 MiB returns the full count";
  EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));

  const struct {
    int64_t value;
    int origin;
    DWORD result;
    int64_t position;
  } seeks[] = {
      {10, 0, 0, 10}, {5, 1, 0, 15}, {-1, 2, 0, int64_t(data.size()) - 1}, {0, 3, 87, 0},
  };
  file.position = 0;
  for (const auto& s : seeks) {
    int64_t position = s.value;
    EXPECT_EQ(PayloadFile_Seek(&file, &position, s.origin), s.result) << s.origin;
    if (s.result == 0) {
      EXPECT_EQ(position, s.position) << s.origin;
    }
  }
  uint8_t last = 0;
  size = 1;
  ASSERT_EQ(PayloadFile_Read(&file, &last, &size), 0u);
  EXPECT_EQ(size, 1u);
  EXPECT_EQ(last, data.back());

  int64_t past = int64_t(data.size()) + 1000;
  ASSERT_EQ(PayloadFile_Seek(&file, &past, 0), 0u);
  size = 10;
  EXPECT_EQ(PayloadFile_Read(&file, out.data(), &size), 0u);
  EXPECT_EQ(size, 0u) << "past the end: no bytes, no error";
  size = 0;
  EXPECT_EQ(PayloadFile_Read(&file, nullptr, &size), 0u);
}

TEST(PayloadFileTest, FileModeWritesAndReadsBack) {
  test_util::ScopedTempDir temp;
  const std::wstring path = temp.File(L"big.bin");
  std::string bytes((5u << 20) + 3, 'x');
  bytes[bytes.size() - 1] = 'y';
  {
    PayloadFile file;
    file.handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file.handle, INVALID_HANDLE_VALUE);
    size_t size = bytes.size();
    EXPECT_EQ(PayloadFile_Write(&file, bytes.data(), &size), 0u);
    EXPECT_EQ(size, bytes.size());
    ::CloseHandle(file.handle);
  }
  PayloadFile file;
  file.handle = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
  ASSERT_NE(file.handle, INVALID_HANDLE_VALUE);
  int64_t position = -1;
  ASSERT_EQ(PayloadFile_Seek(&file, &position, 2), 0u);
  EXPECT_EQ(position, int64_t(bytes.size()) - 1);
  char c = 0;
  size_t size = 1;
  EXPECT_EQ(PayloadFile_Read(&file, &c, &size), 0u);
  EXPECT_EQ(c, 'y');
  ::CloseHandle(file.handle);
}

class ArchivePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetInstallPathsForTesting();
    SetInstallDir(L"C:\\Inst");
  }
  void TearDown() override { ResetInstallPathsForTesting(); }
};

TEST_F(ArchivePathTest, BuiltInRule) {
  ArchivePathMap map;
  const struct {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"release/themes/default/global.xml", L"C:\\Inst\\themes\\default\\global.xml"},
      {L"release\\tessaly.exe", L"C:\\Inst\\tessaly.exe"},
      {L"Release\\tessaly.exe", L"C:\\Inst\\tessaly.exe"},  // ASCII case ignored
      {L"RELEASE/a//b.txt", L"C:\\Inst\\a\\b.txt"},
      {L"release\\", L"C:\\Inst\\"},                        // the root folder entry
      {L"top.txt", L"C:\\Inst\\top.txt"},                   // outside release: full path
      {L"releases\\x.txt", L"C:\\Inst\\releases\\x.txt"},
      {L"", L""},
      // Names that could leave the install folder are dropped.
      {L"../outside/evil.txt", L""},
      {L"release\\..\\..\\Windows\\evil.dll", L""},
      {L"release/sub/..", L""},
      {L"\\Windows\\evil.dll", L""},
      {L"/etc/evil", L""},
      {L"C:\\Windows\\evil.dll", L""},
      {L"release\\a.txt:stream", L""},
      // Dots inside a name are fine.
      {L"release\\..a\\b..", L"C:\\Inst\\..a\\b.."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(map.Map(c.in), c.out) << c.in;
}

TEST_F(ArchivePathTest, RuleTable) {
  ArchivePathMap map;
  map.AddRecord(L"release\\legacy\\", L"", L"");
  map.AddRecord(L"release\\xp\\", L"$INSTDIR/xp/", L"Windows XP");
  map.AddRecord(L"release\\voip.xml", L"$INSTDIR/config/voip_config.xml", L"");
  map.AddRecord(L"release\\", L"$INSTDIR/", L"");
  map.AddRecord(L"release\\never\\", L"$INSTDIR/never/", L"");  // the first match wins
  EXPECT_EQ(map.Map(L"release\\legacy\\a.dll"), L"");
  EXPECT_EQ(map.Map(L"release\\xp\\a.dll"), L"") << "not on this system";
  EXPECT_EQ(map.Map(L"release\\voip.xml"), L"C:\\Inst\\config\\voip_config.xml");
  EXPECT_EQ(map.Map(L"release\\voip.xml\\inner"), L"C:\\Inst\\config\\voip_config.xml");
  EXPECT_EQ(map.Map(L"release\\voip.xml2"), L"C:\\Inst\\voip.xml2");
  EXPECT_EQ(map.Map(L"release\\never\\a"), L"C:\\Inst\\never\\a");

  EXPECT_FALSE(IsUnderArchivePrefix(L"release\\a", L""));
  EXPECT_TRUE(IsUnderArchivePrefix(L"ReLease\\a", L"rElease\\"));
  EXPECT_TRUE(IsUnderArchivePrefix(L"release", L"release"));
  EXPECT_FALSE(IsUnderArchivePrefix(L"release", L"release\\"));
  EXPECT_EQ(StripArchivePrefix(L"release\\a\\b", L"release"), L"a\\b");
  EXPECT_EQ(StripArchivePrefix(L"release\\a\\b", L"release\\"), L"a\\b");
  EXPECT_EQ(StripArchivePrefix(L"release", L"release"), L"");
}

// Unpacks every entry of an archive into a fresh install folder.
class ExtractTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetInstallPathsForTesting();
    install_ = temp_.File(L"inst\\");
    SetInstallDir(install_);
  }
  void TearDown() override { ResetInstallPathsForTesting(); }

  bool Open(const wchar_t* fixture) {
    if (!velt::ReadWholeFile(std::wstring(L"fixtures\\") + fixture, bytes_))
      return false;
    return archive_.Open(bytes_.data(), static_cast<uint32_t>(bytes_.size())) == 0;
  }

  std::vector<EntryOutcome> ExtractAll() {
    std::vector<EntryOutcome> outcomes;
    for (uint32_t i = 0; i < archive_.entry_count(); ++i) {
      std::wstring target;
      outcomes.push_back(archive_.ExtractEntry(i, &target));
    }
    return outcomes;
  }

  static size_t Count(const std::vector<EntryOutcome>& outcomes, EntryOutcome outcome) {
    return std::count(outcomes.begin(), outcomes.end(), outcome);
  }

  test_util::ScopedTempDir temp_;
  std::wstring install_;
  std::string bytes_;
  PayloadArchive archive_;
};

TEST_F(ExtractTest, Bcj2AndLzma2BlocksEmptyFileAndNestedFolders) {
  ASSERT_TRUE(Open(L"payload.7z")) << "fixtures are made by the build (make_fixtures.sh)";
  const std::vector<EntryOutcome> outcomes = ExtractAll();
  EXPECT_EQ(Count(outcomes, EntryOutcome::kFolder), 4u);
  EXPECT_EQ(Count(outcomes, EntryOutcome::kWritten), 4u);
  const std::wstring stage = L"fixtures\\stage\\release\\";
  for (const wchar_t* file : {L"notes.txt", L"tool.exe", L"nested\\one\\two\\deep.txt"})
    EXPECT_EQ(ReadFile(install_ + file), ReadFile(stage + file)) << file;
  EXPECT_EQ(velt::GetFileSize(install_ + L"empty.txt"), 0);
  EXPECT_FALSE(Exists(install_ + L"release")) << "the root folder entry is not created";
}

TEST_F(ExtractTest, TopFolderCaseIsIgnored) {
  ASSERT_TRUE(Open(L"upper.7z"));
  ExtractAll();
  EXPECT_EQ(ReadFile(install_ + L"upper.txt"), "upper case top folder\n");
}

TEST_F(ExtractTest, DotDotEntryIsDroppedNotWrittenOutside) {
  ASSERT_TRUE(Open(L"dotdot.7z"));
  const std::vector<EntryOutcome> outcomes = ExtractAll();
  EXPECT_EQ(Count(outcomes, EntryOutcome::kDropped), 1u);
  EXPECT_TRUE(Exists(install_ + L"ok.txt"));
  EXPECT_FALSE(Exists(temp_.File(L"outside\\evil.txt")));
  EXPECT_FALSE(Exists(temp_.File(L"outside")));
}

TEST_F(ExtractTest, LockedTargetCannotBeOpenedUntilReleased) {
  ASSERT_TRUE(Open(L"payload.7z"));
  ASSERT_TRUE(velt::CreateDirectoryTree(install_));
  const std::wstring locked = install_ + L"notes.txt";
  HANDLE holder = ::CreateFileW(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  uint32_t index = 0;
  std::wstring target;
  for (; index < archive_.entry_count(); ++index) {
    if (archive_.ExtractEntry(index, &target) == EntryOutcome::kCannotOpen)
      break;
  }
  ASSERT_LT(index, archive_.entry_count());
  EXPECT_EQ(target, locked);
  ::CloseHandle(holder);
  EXPECT_EQ(archive_.ExtractEntry(index, &target), EntryOutcome::kWritten) << "retry";
  EXPECT_EQ(ReadFile(locked), ReadFile(L"fixtures\\stage\\release\\notes.txt"));
}

TEST_F(ExtractTest, DamagedArchive) {
  std::string bytes;
  ASSERT_TRUE(velt::ReadWholeFile(L"fixtures\\payload.7z", bytes));
  bytes_ = bytes;
  bytes_[40] ^= 0x55;  // inside the first packed stream
  ASSERT_EQ(archive_.Open(bytes_.data(), static_cast<uint32_t>(bytes_.size())), 0);
  const std::vector<EntryOutcome> outcomes = ExtractAll();
  EXPECT_GT(Count(outcomes, EntryOutcome::kDecodeFailed), 0u);

  PayloadArchive garbage;
  const std::string text = "not an archive at all";
  EXPECT_NE(garbage.Open(text.data(), static_cast<uint32_t>(text.size())), 0);
  EXPECT_EQ(garbage.entry_count(), 0u);
}

}  // namespace
}  // namespace setup
