#include "setup/main/delete_path.h"

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "base/file/file_util.h"
#include "common/scoped_temp_dir.h"

namespace setup {
namespace {

bool Exists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// X\a.txt, X\b.dat, X\sub\c.txt, X\sub\deeper\d.txt
void MakeTree(const std::wstring& x) {
  ASSERT_TRUE(velt::CreateDirectoryTree(x + L"sub\\deeper"));
  for (const wchar_t* file : {L"a.txt", L"b.dat", L"sub\\c.txt", L"sub\\deeper\\d.txt"})
    ASSERT_EQ(velt::WriteWholeFile(x + file, "data"), 4);
}

TEST(DeletePathTest, Rules) {
  const struct {
    const wchar_t* entry;  // below the temp folder; X is the tree
    bool x, a, b, sub, deep;  // what remains
  } cases[] = {
      {L"X\\*", true, false, false, true, true},      // files directly in X only
      {L"X\\*.*", true, false, false, false, false},  // everything below X, X stays
      {L"X/*.*", true, false, false, false, false},   // separators normalised
      {L"X\\", true, true, true, true, true},         // X is not empty: nothing
      {L"X\\sub", true, true, true, false, false},    // a named folder goes with its tree
      {L"X\\a.txt", true, false, true, true, true},   // a named file
      {L"X\\\\a.txt", true, false, true, true, true}, // doubled separators collapse
      {L"X\\missing.txt", true, true, true, true, true},
  };
  for (const auto& c : cases) {
    test_util::ScopedTempDir temp;
    const std::wstring x = temp.File(L"X\\");
    MakeTree(x);
    EXPECT_TRUE(DeletePathRecursive(temp.path() + c.entry));
    EXPECT_EQ(Exists(x), c.x) << c.entry;
    EXPECT_EQ(Exists(x + L"a.txt"), c.a) << c.entry;
    EXPECT_EQ(Exists(x + L"sub"), c.sub) << c.entry;
    EXPECT_EQ(Exists(x + L"sub\\deeper\\d.txt"), c.deep) << c.entry;
    EXPECT_EQ(Exists(x + L"b.dat"), c.b) << c.entry;
  }
}

TEST(DeletePathTest, TwoEntriesRemoveAFolderCompletely) {
  test_util::ScopedTempDir temp;
  const std::wstring x = temp.File(L"X\\");
  MakeTree(x);
  DeletePathRecursive(x + L"*.*");
  DeletePathRecursive(x);
  EXPECT_FALSE(Exists(x));
  EXPECT_TRUE(Exists(temp.path()));
}

void SetReadOnly(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << path;
  ASSERT_TRUE(::SetFileAttributesW(path.c_str(), (attributes & FILE_ATTRIBUTE_DIRECTORY)
                                                     ? FILE_ATTRIBUTE_READONLY
                                                     : attributes | FILE_ATTRIBUTE_READONLY))
      << path;
}

// An uninstall names files and folders a user or a tool may have marked read-only: they go all
// the same, whichever rule names them.
TEST(DeletePathTest, ReadOnlyFilesAndFoldersAreDeleted) {
  const struct {
    const wchar_t* entry;
    bool x, a, sub, deep;  // what remains
  } cases[] = {
      {L"X\\a.txt", true, false, true, true},
      {L"X\\*", true, false, true, true},
      {L"X\\*.*", true, false, false, false},
      {L"X\\sub", true, true, false, false},
  };
  for (const auto& c : cases) {
    test_util::ScopedTempDir temp;
    const std::wstring x = temp.File(L"X\\");
    MakeTree(x);
    for (const wchar_t* name : {L"a.txt", L"sub\\deeper\\d.txt", L"sub\\deeper", L"sub"})
      SetReadOnly(x + name);
    DeletePathRecursive(temp.path() + c.entry);
    EXPECT_EQ(Exists(x), c.x) << c.entry;
    EXPECT_EQ(Exists(x + L"a.txt"), c.a) << c.entry;
    EXPECT_EQ(Exists(x + L"sub"), c.sub) << c.entry;
    EXPECT_EQ(Exists(x + L"sub\\deeper\\d.txt"), c.deep) << c.entry;
  }
  // The two entries of a list that remove a read-only folder completely.
  test_util::ScopedTempDir temp;
  const std::wstring x = temp.File(L"X\\");
  MakeTree(x);
  SetReadOnly(x);
  SetReadOnly(x + L"b.dat");
  DeletePathRecursive(x + L"*.*");
  DeletePathRecursive(x);
  EXPECT_FALSE(Exists(x));
}

// A read-only file that cannot go (it is in use) keeps its attribute.
TEST(DeletePathTest, ReadOnlyFileInUseStaysReadOnly) {
  test_util::ScopedTempDir temp;
  const std::wstring file = temp.File(L"busy.txt");
  ASSERT_EQ(velt::WriteWholeFile(file, "data"), 4);
  HANDLE holder = ::CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  SetReadOnly(file);
  DeletePathRecursive(file);
  ::CloseHandle(holder);
  EXPECT_TRUE(Exists(file));
  EXPECT_TRUE(::GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_READONLY);
  ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// links\X holds a.txt, sub\b.txt and "link", a symbolic link to links\target; links\L is itself a
// link to links\target2. The CTest fixture setup_delete_path_links makes them (Wine shows a
// host symbolic link as a reparse point, as Windows shows a junction).
TEST(DeletePathTest, LinksAreNeverFollowed) {
  ASSERT_TRUE(Exists(L"links\\X\\a.txt")) << "made by the CTest fixture setup_delete_path_links";
  const DWORD link_attributes = ::GetFileAttributesW(L"links\\X\\link");
  ASSERT_NE(link_attributes, INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(link_attributes & FILE_ATTRIBUTE_REPARSE_POINT);

  DeletePathRecursive(L"links\\X\\*.*");
  EXPECT_FALSE(Exists(L"links\\X\\a.txt"));
  EXPECT_FALSE(Exists(L"links\\X\\sub"));
  EXPECT_TRUE(Exists(L"links\\target\\keep.txt")) << "emptied through a link";

  DeletePathRecursive(L"links\\L\\*.*");
  EXPECT_TRUE(Exists(L"links\\target2\\keep.txt")) << "emptied a folder that is a link";
}

}  // namespace
}  // namespace setup
