// Paths under the program's own folder: one separator at every join.
#include "app/utils/program_path.h"

#include <gtest/gtest.h>

#include "base/file/file_util.h"

namespace {

// Each row gives a folder, a relative part and the path JoinPath must return. Extra separators on
// either side collapse to one, forward slashes become backslashes, a trailing separator of the
// relative part is kept, an empty relative part leaves the folder as it is, and a folder that is
// empty or only a separator gives an empty path.
TEST(ProgramPathTest, OneSeparatorAtTheJoin) {
  const struct {
    const wchar_t* folder;
    const wchar_t* relative;
    const wchar_t* path;
  } cases[] = {
      {L"C:\\Tessaly\\", L"themes\\default", L"C:\\Tessaly\\themes\\default"},
      {L"C:\\Tessaly\\", L"\\themes\\default", L"C:\\Tessaly\\themes\\default"},
      {L"C:\\Tessaly", L"themes\\default", L"C:\\Tessaly\\themes\\default"},
      {L"C:\\Tessaly\\\\", L"//res/web/html/", L"C:\\Tessaly\\res\\web\\html\\"},
      {L"C:\\Tessaly/", L"lang\\zh_CN\\gdstrings.ini", L"C:\\Tessaly\\lang\\zh_CN\\gdstrings.ini"},
      {L"C:\\", L"tessaly.exe", L"C:\\tessaly.exe"},
      {L"C:\\Tessaly\\", L"", L"C:\\Tessaly\\"},
      {L"", L"themes", L""},
      {L"\\", L"themes", L""},
  };
  // The streamed folder and relative part name the failing row.
  for (const auto& c : cases)
    EXPECT_EQ(c.path, JoinPath(c.folder, c.relative)) << c.folder << L" + " << c.relative;
}

// The module directory must end in a backslash, so plain concatenation with it gives the path each
// helper is expected to return, whether or not the relative part starts with a separator.
TEST(ProgramPathTest, FoldersOfTheProgram) {
  const std::wstring folder = velt::GetCurrentModuleDirectory();
  ASSERT_FALSE(folder.empty());
  ASSERT_EQ(L'\\', folder.back());
  EXPECT_EQ(folder + L"themes\\default", ProgramPath(L"themes\\default"));
  EXPECT_EQ(folder + L"themes\\default", ProgramPath(L"\\themes\\default"));
  EXPECT_EQ(folder + L"res\\web\\html\\", LocalPagesDir());
  EXPECT_EQ(folder + L"res\\web\\html\\netfail.html", LocalPagePath(L"netfail.html"));
  // No doubled separator may appear anywhere in a local page path.
  EXPECT_EQ(std::wstring::npos, LocalPagePath(L"load.html").find(L"\\\\"));
}

}  // namespace
