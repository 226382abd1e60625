// The uninstaller's start-up rules: which folder it may delete in, its command line, and the
// names of its temporary copies.
#include <windows.h>

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "UnInstall/app/uninstall_dir.h"
#include "UnInstall/app/uninstall_self_copy.h"
#include "common/scoped_temp_dir.h"

namespace uninstall {
namespace {

TEST(ResolveUninstallDirTest, AcceptsOnlyTheProductFolderItIsToldOf) {
  const std::set<std::wstring> existing = {L"C:\\Apps\\orbanel\\", L"C:\\Other\\orbanel\\",
                                           L"C:\\Windows\\", L"C:\\Apps\\Orbanel\\"};
  auto exists = [&](const std::wstring& path) { return existing.count(path) != 0; };
  struct Case {
    const wchar_t* argument;
    const wchar_t* registered;
    const wchar_t* expected;
  } cases[] = {
      // Nothing registered: an existing product folder is taken as named.
      {L"C:\\Apps\\orbanel\\", L"", L"C:\\Apps\\orbanel\\"},
      {L"C:/Apps/orbanel", L"", L"C:\\Apps\\orbanel\\"},
      // Not a product folder, a missing one, or no argument: nothing to delete in.
      {L"C:\\Windows\\", L"", L""},
      {L"C:\\Gone\\orbanel\\", L"", L""},
      {L"", L"", L""},
      {L"\\orbanel\\", L"", L""},
      // The registered folder wins over any other; case is ignored when they agree.
      {L"C:\\Apps\\orbanel\\", L"C:\\apps\\ORBANEL\\", L"C:\\Apps\\orbanel\\"},
      {L"C:\\Other\\orbanel\\", L"C:\\Apps\\orbanel\\", L"C:\\Apps\\orbanel\\"},
      {L"C:\\Windows\\", L"C:\\Apps\\orbanel\\", L"C:\\Apps\\orbanel\\"},
      {L"", L"C:\\Apps\\orbanel", L"C:\\Apps\\orbanel\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveUninstallDir(c.argument, c.registered, exists), c.expected)
        << "argument " << c.argument << ", registered " << c.registered;
  }
}

TEST(ResolveUninstallDirTest, AsksTheFileSystem) {
  test_util::ScopedTempDir temp;
  const std::wstring folder = temp.File(L"orbanel\\");
  EXPECT_EQ(ResolveUninstallDir(folder, L"", FolderExists), L"");
  ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
  EXPECT_EQ(ResolveUninstallDir(folder, L"", FolderExists), folder);
}

TEST(ParseUninstallArgsTest, FindsTheSwitch) {
  struct Case {
    const wchar_t* command_line;
    bool from_copy;
    const wchar_t* dir;
  } cases[] = {
      {L"C:\\t\\1u.exe \"/uninstall=C:\\Apps\\orbanel\\\"", true, L"C:\\Apps\\orbanel\\"},
      {L"u.exe /uninstall=C:\\a\\ /x /uninstall=D:\\b\\", true, L"D:\\b\\"},
      {L"u.exe /UNINSTALL=C:\\a\\", false, L""},
      {L"u.exe", false, L""},
      {L"u.exe /uninstall=", true, L""},
  };
  for (const Case& c : cases) {
    const UninstallArgs args = ParseUninstallArgs(c.command_line);
    EXPECT_EQ(args.from_copy, c.from_copy) << c.command_line;
    EXPECT_EQ(args.dir, c.dir) << c.command_line;
  }
}

TEST(CopyTargetPathTest, NumbersCopiesAndRefusesOverlongPaths) {
  EXPECT_EQ(CopyTargetPath(L"C:\\t\\~u\\", 1), L"C:\\t\\~u\\1u.exe");
  EXPECT_EQ(CopyTargetPath(L"C:\\t\\~u\\", 10), L"C:\\t\\~u\\10u.exe");
  const std::wstring long_dir = L"C:\\" + std::wstring(249, L'a') + L"\\";  // 253 characters
  EXPECT_EQ(CopyTargetPath(long_dir, 1).size(), 259u);
  EXPECT_EQ(CopyTargetPath(long_dir, 10), L"");
}

}  // namespace
}  // namespace uninstall
