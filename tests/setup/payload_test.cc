/*
 * Checks the setup unpacking path from the in-memory payload stream up to files on disk.
 * PayloadFile reads and seeks over a memory block or a file handle. ArchivePathMap turns each
 * archive entry name into a target under the install folder, or into an empty string when the
 * entry is dropped. ParentFolderMaker creates each target's folders. PayloadArchive opens fixture
 * archives and extracts them entry by entry, reporting an EntryOutcome for each. The install
 * folder is a process-wide setting, so each fixture sets it in SetUp and resets it in TearDown.
 */
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/file/file_util.h"
#include "common/scoped_temp_dir.h"
#include "setup/main/archive_path_map.h"
#include "setup/main/install_paths.h"
#include "setup/main/parent_folders.h"
#include "setup/main/payload_archive.h"
#include "setup/main/payload_file.h"

namespace setup {
namespace {

// Any attribute result other than INVALID_FILE_ATTRIBUTES counts, so a folder also exists by this
// test.
bool Exists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A failed read is reported as a test failure and yields an empty string, so the comparison that
// follows also fails.
std::string ReadFile(const std::wstring& path) {
  std::string bytes;
  EXPECT_TRUE(velt::ReadWholeFile(path, bytes)) << path;
  return bytes;
}

TEST(PayloadFileTest, MemoryReadsInChunksAndSeeks) {
  // Holds 9 MiB plus 5 bytes, that is 9437189 bytes. The byte pattern i * 7, truncated to eight
  // bits, makes a chunk copied to the wrong offset show up in the comparison.
  std::vector<uint8_t> data((9u << 20) + 5);
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<uint8_t>(i * 7);
  PayloadFile file;
  file.data = data.data();
  file.size = static_cast<uint32_t>(data.size());
  // The buffer is 100 bytes larger than the data, so the test can check that the read lowers size
  // to the bytes actually there.
  std::vector<uint8_t> out(data.size() + 100);
  size_t size = out.size();
  ASSERT_EQ(PayloadFile_Read(&file, out.data(), &size), 0u);
  EXPECT_EQ(size, data.size()) << "a read over 4 MiB returns the full count";
  EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));

  // Origins 0, 1 and 2 are measured from the start, the current position and the end. Traced from
  // position 0: 10 gives 10, then +5 from 10 gives 15, then -1 from the end gives size - 1. Origin
  // 3 must return 87, and its position is not checked.
  const struct {
    int64_t value;
    int origin;
    DWORD result;
    int64_t position;
  } seeks[] = {
      {10, 0, 0, 10}, {5, 1, 0, 15}, {-1, 2, 0, int64_t(data.size()) - 1}, {0, 3, 87, 0},
  };
  // The full read above moved the position, so it is reset to make the relative seek trace from
  // 10.
  file.position = 0;
  for (const auto& s : seeks) {
    int64_t position = s.value;
    EXPECT_EQ(PayloadFile_Seek(&file, &position, s.origin), s.result) << s.origin;
    if (s.result == 0) {
      EXPECT_EQ(position, s.position) << s.origin;
    }
  }
  // The last seek left the position at size - 1, so a one-byte read must return the final data
  // byte.
  uint8_t last = 0;
  size = 1;
  ASSERT_EQ(PayloadFile_Read(&file, &last, &size), 0u);
  EXPECT_EQ(size, 1u);
  EXPECT_EQ(last, data.back());

  // A seek beyond the end succeeds, and only the read that follows reports zero bytes.
  int64_t past = int64_t(data.size()) + 1000;
  ASSERT_EQ(PayloadFile_Seek(&file, &past, 0), 0u);
  size = 10;
  EXPECT_EQ(PayloadFile_Read(&file, out.data(), &size), 0u);
  EXPECT_EQ(size, 0u) << "past the end: no bytes, no error";
  // A zero-length read with a null buffer must still succeed.
  size = 0;
  EXPECT_EQ(PayloadFile_Read(&file, nullptr, &size), 0u);
}

TEST(PayloadFileTest, FileModeWritesAndReadsBack) {
  test_util::ScopedTempDir temp;
  const std::wstring path = temp.File(L"big.bin");
  // Holds 5 MiB plus 3 bytes, larger than one chunk. Only the last byte differs, so the read-back
  // after a seek from the end proves the whole length was written.
  std::string bytes((5u << 20) + 3, 'x');
  bytes[bytes.size() - 1] = 'y';
  {
    PayloadFile file;
    // With a handle set and no data pointer, the same calls work on a file.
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
  // An offset of -1 from the end must land on the last byte, at 5242882.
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
  // Install path macros expand against a fixed root, so every expected target below begins with
  // C:\Inst.
  void SetUp() override {
    ResetInstallPathsForTesting();
    SetInstallDir(L"C:\\Inst");
  }
  // Resetting again keeps the fixed root from reaching tests that run later in the same process.
  void TearDown() override { ResetInstallPathsForTesting(); }
};

// A map with no records uses the built-in rule. A leading "release" folder, matched without regard
// to ASCII case, is replaced by the install folder. Other names are kept whole. Either slash
// becomes a backslash, and empty components collapse. Names that would escape the folder, are
// absolute, carry a stream, or name a device are dropped.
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
      // Names Windows opens as devices, not as files of the install folder.
      {L"release\\CON", L""},
      {L"release\\nul.txt", L""},
      {L"aux.log", L""},
      {L"COM1", L""},
      {L"release\\lpt9.a.b", L""},
      {L"release\\Con .txt", L""},
      {L"release\\CONOUT$", L""},
      {L"release\\com\u00b2", L""},
      {L"release\\prn\\x.txt", L""},  // a folder so named
      {L"release\\console.txt", L"C:\\Inst\\console.txt"},
      {L"release\\com10", L"C:\\Inst\\com10"},
      {L"release\\nul_\\aux_.log", L"C:\\Inst\\nul_\\aux_.log"},
  };
  // An empty result means the entry is dropped.
  for (const auto& c : cases)
    EXPECT_EQ(map.Map(c.in), c.out) << c.in;
}

// A name no file of the install folder could have is dropped before anything is made for it.
TEST_F(ArchivePathTest, LengthAndDepthAreBounded) {
  // Checks the bounds at exactly the limit and one past it, counting names both by characters and
  // by components.
  ArchivePathMap map;
  // Builds a name with n components, "release" included: levels(3) is "release\d\d".
  auto levels = [](size_t n) {
    std::wstring path = L"release";
    for (size_t i = 1; i < n; ++i)
      path += L"\\d";
    return path;
  };
  // The prefix "release\" is 8 characters, so at_limit is exactly kMaxArchivePathLength characters
  // long, and one more "x" exceeds the bound.
  const std::wstring at_limit = L"release\\" + std::wstring(kMaxArchivePathLength - 8, L'x');
  const struct {
    std::wstring in;
    bool kept;
  } cases[] = {
      {levels(kMaxArchivePathDepth), true},
      {levels(kMaxArchivePathDepth + 1), false},
      {at_limit, true},
      {at_limit + L"x", false},
      {L"release" + std::wstring(300, L'\\') + L"x.txt", false},  // a few hundred separators
      {L"release" + std::wstring(85000, L'/') + L"x.txt", false},
      {L"release\\.\\.\\.\\.\\x.txt", true},
      {L"release" + std::wstring(100, L'.') + L"\\x.txt", true},
  };
  // The message prints only the first 80 characters, because some inputs run to tens of thousands.
  for (const auto& c : cases) {
    EXPECT_EQ(!map.Map(c.in).empty(), c.kept) << c.in.size() << L" " << c.in.substr(0, 80);
  }
  // This is "release", then kMaxArchivePathDepth "." components, then the file. Since "."
  // components count toward the depth, it is one level deeper than the deepest kept name and must
  // be dropped.
  std::wstring dots = L"release";
  for (size_t i = 0; i < kMaxArchivePathDepth; ++i)
    dots += L"\\.";
  EXPECT_EQ(map.Map(dots + L"\\x.txt"), L"") << "a \".\" level is a level";
}

// Each folder is created once per unpacking, from the top down, however many files it holds.
TEST(ParentFolderMakerTest, EachFolderOnce) {
  // Records every folder the maker asks to create, in order.
  std::vector<std::wstring> made;
  ParentFolderMaker maker([&made](const std::wstring& folder) {
    made.push_back(folder);
    return folder != L"C:";  // the drive itself cannot be made
  });
  // Slashes in the result come back as backslashes. The first file creates C:, C:\i and C:\i\a
  // from the top down.
  EXPECT_EQ(maker.MakeParents(L"C:/i/a/x.txt"), L"C:\\i\\a\\x.txt");
  // y.txt shares its folder with x.txt, so nothing new is created.
  EXPECT_EQ(maker.MakeParents(L"C:/i/a/y.txt"), L"C:\\i\\a\\y.txt");
  // A new folder is walked from the top again. C: is retried because its creation reported
  // failure, and C:\i and C:\i\a are skipped because they were remembered, so only C:\i\a\b is
  // added.
  maker.MakeParents(L"C:/i/a/b/z.txt");
  // Its folder was already made, so nothing is requested, not even C:.
  maker.MakeParents(L"C:/i/a/b/w.txt");
  maker.MakeParents(L"C:/i/c/v.txt");
  // A name without a folder requests nothing.
  maker.MakeParents(L"top.txt");
  const std::vector<std::wstring> expected = {L"C:", L"C:\\i", L"C:\\i\\a", L"C:", L"C:\\i\\a\\b",
                                              L"C:", L"C:\\i\\c"};
  EXPECT_EQ(made, expected);
}

// Records are tried in the order added. An empty target drops the entry, and a record with a
// condition that does not hold on this system drops it too. A record naming a file maps every name
// under that prefix to the one target.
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

  // An empty prefix never matches. Case is ignored, an exact equal name matches, and a prefix
  // ending in a separator does not match the bare folder name.
  EXPECT_FALSE(IsUnderArchivePrefix(L"release\\a", L""));
  EXPECT_TRUE(IsUnderArchivePrefix(L"ReLease\\a", L"rElease\\"));
  EXPECT_TRUE(IsUnderArchivePrefix(L"release", L"release"));
  EXPECT_FALSE(IsUnderArchivePrefix(L"release", L"release\\"));
  // Both with and without the trailing separator, the remainder comes back without a leading
  // separator.
  EXPECT_EQ(StripArchivePrefix(L"release\\a\\b", L"release"), L"a\\b");
  EXPECT_EQ(StripArchivePrefix(L"release\\a\\b", L"release\\"), L"a\\b");
  EXPECT_EQ(StripArchivePrefix(L"release", L"release"), L"");
}

// Unpacks every entry of an archive into a fresh install folder.
class ExtractTest : public ::testing::Test {
 protected:
  // install_ ends in a backslash and is not created here, so tests can check whether extraction
  // made it.
  void SetUp() override {
    ResetInstallPathsForTesting();
    install_ = temp_.File(L"inst\\");
    SetInstallDir(install_);
  }
  void TearDown() override { ResetInstallPathsForTesting(); }

  // Reads fixtures\<name> relative to the current directory into bytes_, which is kept beside
  // archive_, and returns true only when Open returns 0.
  bool Open(const wchar_t* fixture) {
    if (!velt::ReadWholeFile(std::wstring(L"fixtures\\") + fixture, bytes_))
      return false;
    return archive_.Open(bytes_.data(), static_cast<uint32_t>(bytes_.size())) == 0;
  }

  // Collects one outcome per entry, in index order, and ignores the targets.
  std::vector<EntryOutcome> ExtractAll() {
    std::vector<EntryOutcome> outcomes;
    for (uint32_t i = 0; i < archive_.entry_count(); ++i) {
      std::wstring target;
      outcomes.push_back(archive_.ExtractEntry(i, &target));
    }
    return outcomes;
  }

  // Every entry of a fixture of its own, unpacked: its target (its name when dropped) and how
  // it ended.
  static std::vector<std::pair<std::wstring, EntryOutcome>> ExtractNamed(const wchar_t* fixture) {
    std::vector<std::pair<std::wstring, EntryOutcome>> found;
    std::string bytes;
    if (!velt::ReadWholeFile(std::wstring(L"fixtures\\") + fixture, bytes))
      return found;
    PayloadArchive archive;
    if (archive.Open(bytes.data(), static_cast<uint32_t>(bytes.size())) != 0)
      return found;
    for (uint32_t i = 0; i < archive.entry_count(); ++i) {
      std::wstring target;
      const EntryOutcome outcome = archive.ExtractEntry(i, &target);
      std::replace(target.begin(), target.end(), L'/', L'\\');
      found.emplace_back(target, outcome);
    }
    return found;
  }

  static size_t Count(const std::vector<EntryOutcome>& outcomes, EntryOutcome outcome) {
    return std::count(outcomes.begin(), outcomes.end(), outcome);
  }

  test_util::ScopedTempDir temp_;
  std::wstring install_;
  std::string bytes_;
  PayloadArchive archive_;
};

// payload.7z must give exactly 4 folder entries and 4 written files, each identical to its copy in
// the staging tree the fixture was built from.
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

// The entry that climbs out is dropped. Neither the file nor its parent folder is created, so
// folders are made only for entries that are kept.
TEST_F(ExtractTest, DotDotEntryIsDroppedNotWrittenOutside) {
  ASSERT_TRUE(Open(L"dotdot.7z"));
  const std::vector<EntryOutcome> outcomes = ExtractAll();
  EXPECT_EQ(Count(outcomes, EntryOutcome::kDropped), 1u);
  EXPECT_TRUE(Exists(install_ + L"ok.txt"));
  EXPECT_FALSE(Exists(temp_.File(L"outside\\evil.txt")));
  EXPECT_FALSE(Exists(temp_.File(L"outside")));
}

// The holder opens the file with share mode 0, so extraction cannot open it.
TEST_F(ExtractTest, LockedTargetCannotBeOpenedUntilReleased) {
  ASSERT_TRUE(Open(L"payload.7z"));
  ASSERT_TRUE(velt::CreateDirectoryTree(install_));
  const std::wstring locked = install_ + L"notes.txt";
  HANDLE holder = ::CreateFileW(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  uint32_t index = 0;
  std::wstring target;
  // Stops at the first entry reported as kCannotOpen, and its target must be the locked path.
  for (; index < archive_.entry_count(); ++index) {
    if (archive_.ExtractEntry(index, &target) == EntryOutcome::kCannotOpen)
      break;
  }
  ASSERT_LT(index, archive_.entry_count());
  EXPECT_EQ(target, locked);
  ::CloseHandle(holder);
  // The same index can be extracted again once the file is released, and this time the whole file
  // is written.
  EXPECT_EQ(archive_.ExtractEntry(index, &target), EntryOutcome::kWritten) << "retry";
  EXPECT_EQ(ReadFile(locked), ReadFile(L"fixtures\\stage\\release\\notes.txt"));
}

TEST_F(ExtractTest, DamagedArchive) {
  std::string bytes;
  ASSERT_TRUE(velt::ReadWholeFile(L"fixtures\\payload.7z", bytes));
  bytes_ = bytes;
  // Open still succeeds on this change, and the fault appears only while entries are decoded.
  bytes_[40] ^= 0x55;  // inside the first packed stream
  ASSERT_EQ(archive_.Open(bytes_.data(), static_cast<uint32_t>(bytes_.size())), 0);
  const std::vector<EntryOutcome> outcomes = ExtractAll();
  EXPECT_GT(Count(outcomes, EntryOutcome::kDecodeFailed), 0u);

  // Input that is not an archive makes Open fail and leaves zero entries.
  PayloadArchive garbage;
  const std::string text = "not an archive at all";
  EXPECT_NE(garbage.Open(text.data(), static_cast<uint32_t>(text.size())), 0);
  EXPECT_EQ(garbage.entry_count(), 0u);
}

// Archives a damaged or crafted update package may carry: each is refused or its unsafe entries
// are dropped, and nothing is written outside the install folder or to a device.
TEST_F(ExtractTest, EntriesWithoutNamesRefuseTheArchive) {
  std::string bytes;
  ASSERT_TRUE(velt::ReadWholeFile(L"fixtures\\noname.7z", bytes));
  bytes_ = bytes;
  // Refusal happens at Open, before any entry exists, so the install folder is never created.
  EXPECT_EQ(archive_.Open(bytes_.data(), static_cast<uint32_t>(bytes_.size())), 16)
      << "SZ_ERROR_ARCHIVE: the damaged-payload failure";
  EXPECT_EQ(archive_.entry_count(), 0u);
  EXPECT_FALSE(Exists(install_));
}

TEST_F(ExtractTest, UnsafeEntriesAreDroppedOthersWritten) {
  // Cases are grouped by fixture, so each fixture is extracted only once.
  const struct {
    const wchar_t* fixture;
    const wchar_t* name;  // as the archive holds it
    EntryOutcome outcome;
  } cases[] = {
      {L"devices.7z", L"release\\CON", EntryOutcome::kDropped},
      {L"devices.7z", L"release\\nul.txt", EntryOutcome::kDropped},
      {L"devices.7z", L"aux.log", EntryOutcome::kDropped},
      {L"devices.7z", L"COM1", EntryOutcome::kDropped},
      {L"devices.7z", L"release\\ok.txt", EntryOutcome::kWritten},
      {L"bounds.7z", L"release\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d"
                     L"\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\deep.txt",
       EntryOutcome::kDropped},
      {L"bounds.7z", L"release\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d"
                     L"\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\within.txt",
       EntryOutcome::kWritten},
  };
  std::wstring opened;
  std::vector<std::pair<std::wstring, EntryOutcome>> found;  // target (or name), outcome
  for (const auto& c : cases) {
    // A new fixture is unpacked only when the fixture name changes from the previous case.
    if (opened != c.fixture) {
      opened = c.fixture;
      found = ExtractNamed(c.fixture);
      ASSERT_FALSE(found.empty()) << c.fixture;
    }
    // A dropped entry reports its name as the target. A written one reports install_ plus the name
    // without its first 8 characters, "release\", so "release\ok.txt" is expected as install_ +
    // "ok.txt".
    const std::wstring expected_target =
        c.outcome == EntryOutcome::kDropped ? std::wstring(c.name)
                                            : install_ + (std::wstring(c.name).substr(8));
    const auto entry = std::find_if(found.begin(), found.end(), [&](const auto& f) {
      return f.first == expected_target;
    });
    ASSERT_NE(entry, found.end()) << c.name;
    EXPECT_EQ(entry->second, c.outcome) << c.name;
  }
  // The shallower bounds entry must reach disk with its content intact.
  EXPECT_EQ(ReadFile(install_ + L"d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d\\d"
                                L"\\d\\d\\d\\d\\d\\d\\d\\d\\d\\within.txt"),
            "deep enough\n");
  // The long names: one past the bound is dropped, one at it is not.
  size_t dropped_long = 0, kept_long = 0;
  // The fixture holds one long name made of x's and one of z's. Exactly one x entry must be
  // dropped, and exactly one z entry kept.
  for (const auto& f : found) {
    if (f.first.find(L"xxxxxxxxxx") != std::wstring::npos)
      dropped_long += f.second == EntryOutcome::kDropped;
    if (f.first.find(L"zzzzzzzzzz") != std::wstring::npos)
      kept_long += f.second != EntryOutcome::kDropped;
  }
  EXPECT_EQ(dropped_long, 1u) << "the too-long file (its folder's name is within the bound)";
  EXPECT_EQ(kept_long, 1u);
}

}  // namespace
}  // namespace setup
