/*
 * Tests UninstallLists, which expands the uninstaller's path entries and registry entries against
 * the install paths. The fixture fixes the install folder and the local application data folder
 * before each test and resets both afterwards. Each Build call replaces the list built before it
 * and returns the new size, and DeleteUninstallPathEntry takes an index into the list last built.
 */
#include "UnInstall/uninstall_list.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "base/file/file_util.h"
#include "common/scoped_temp_dir.h"
#include "setup/main/install_paths.h"
#include "setup/main/registry_item.h"
#include "setup/registry_test_util.h"

namespace setup {
namespace {

class UninstallListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetInstallPathsForTesting(&local_app_data_);
    SetInstallDir(L"D:\\Apps\\orbanel");
  }
  void TearDown() override { ResetInstallPathsForTesting(); }

  // Ends in a separator, and the user-data entries add one of their own, which gives the doubled
  // separator expected in CountsAndExpansions.
  std::wstring local_app_data_ = L"C:\\Users\\agent\\AppData\\Local\\";
};

TEST_F(UninstallListTest, CountsAndExpansions) {
  UninstallLists lists;
  EXPECT_EQ(lists.BuildUninstallPathList(kUninstallShortcuts), 4);
  EXPECT_EQ(lists.path_list()[3], ExpandPathMacros(L"$DESKTOP/CorvaneTessaly.lnk", false));
  // 42 entries, with the install folder itself last at index 41, after the entries for its files
  // and for subfolder contents such as locales\*.*.
  EXPECT_EQ(lists.BuildUninstallPathList(kUninstallInstallFolder), 42);
  EXPECT_EQ(lists.path_list()[1], L"D:\\Apps\\orbanel\\tessaly.exe");
  EXPECT_EQ(lists.path_list()[33], L"D:\\Apps\\orbanel\\locales\\*.*");
  EXPECT_EQ(lists.path_list()[41], L"D:\\Apps\\orbanel\\");
  EXPECT_EQ(lists.BuildUninstallPathList(kUninstallUserData), 2);
  EXPECT_EQ(lists.path_list()[0], L"C:\\Users\\agent\\AppData\\Local\\\\Corvane\\Tessaly\\*.*");
  EXPECT_EQ(lists.path_list()[1], L"C:\\Users\\agent\\AppData\\Local\\\\Corvane\\Tessaly\\");
  // Kind 3 names no list: the result is 0 and the earlier list is gone, so index 0 can no longer
  // be deleted.
  EXPECT_EQ(lists.BuildUninstallPathList(3), 0);
  EXPECT_FALSE(lists.DeleteUninstallPathEntry(0));
  EXPECT_EQ(lists.BuildUninstallPathList(kUninstallInstallFolder), 42);
  EXPECT_EQ(lists.BuildUninstallPathList(kUninstallInstallFolder), 42);
  EXPECT_FALSE(lists.DeleteUninstallPathEntry(42));
  EXPECT_FALSE(lists.DeleteUninstallPathEntry(-1));
}

TEST_F(UninstallListTest, NoUserDataListWithoutALocalApplicationDataFolder) {
  const std::wstring none;
  ResetInstallPathsForTesting(&none);
  UninstallLists lists;
  // An empty local application data folder gives no user-data entries at all.
  EXPECT_EQ(lists.BuildUninstallPathList(kUninstallUserData), 0) << "would name \\Corvane\\Tessaly\\*.*";
}

TEST_F(UninstallListTest, InstallFolderListEmptiesAnInstallation) {
  test_util::ScopedTempDir temp;
  const std::wstring folder = temp.File(L"Tessaly\\");
  SetInstallDir(folder);
  for (const wchar_t* file : {L"tessaly.exe", L"UnInstall.exe", L"libweft.dll",
                              L"themes\\default\\global.xml", L"lang\\zh_CN\\gdstrings.ini"}) {
    ASSERT_TRUE(velt::CreateDirectoryTree(velt::ExtractDirectory(folder + file)));
    ASSERT_EQ(velt::WriteWholeFile(folder + file, "x"), 1);
  }
  UninstallLists lists;
  const int count = lists.BuildUninstallPathList(kUninstallInstallFolder);
  // Entries are deleted in list order, where folder contents come before the folder, so every call
  // succeeds and the folder is gone at the end.
  for (int i = 0; i < count; ++i)
    EXPECT_TRUE(lists.DeleteUninstallPathEntry(i));
  EXPECT_EQ(::GetFileAttributesW(folder.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(UninstallListTest, RegistryListRemovesWhatInstallerAndClientWrote) {
  const wchar_t run[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
  const RegistryItem written[] = {
      {L"HKEY_CURRENT_USER", run, {{L"x", L"Tessaly"}, {L"x", L"Corvane"}, {L"x", L"Other"}}},
      {L"HKEY_LOCAL_MACHINE", L"Software\\Corvane\\Tessaly", {{L"1.4.1.0", L"version"}}},
      {L"HKEY_CLASSES_ROOT", L"CorvaneTessalyProtocol", {{L"x", L"URL Protocol"}}},
      {L"HKEY_CLASSES_ROOT", L"CorvaneTessalyProtocol\\Shell\\Open\\Command", {{L"x", L""}}},
  };
  for (const RegistryItem& item : written)
    ASSERT_TRUE(item.Apply());

  UninstallLists lists;
  // Eight items come back for the four written, and a second build gives eight again rather than
  // sixteen.
  ASSERT_EQ(lists.BuildUninstallRegistryList(), 8);
  EXPECT_EQ(lists.BuildUninstallRegistryList(), 8);
  const auto& items = lists.registry_list().items();
  // The first item holds only the two product values under Run, not the third one, which must
  // survive the removal.
  ASSERT_EQ(items[0].values.size(), 2u);
  for (const RegistryItem& item : items) {
    EXPECT_TRUE(item.remove);
    // The checks that follow look in the 32-bit registry view.
    item.Apply();
  }
  EXPECT_FALSE(test_util::ReadRegString(HKEY_CURRENT_USER, run, L"Tessaly", KEY_WOW64_32KEY, nullptr));
  EXPECT_FALSE(test_util::ReadRegString(HKEY_CURRENT_USER, run, L"Corvane", KEY_WOW64_32KEY, nullptr));
  EXPECT_TRUE(test_util::ReadRegString(HKEY_CURRENT_USER, run, L"Other", KEY_WOW64_32KEY, nullptr));
  EXPECT_FALSE(test_util::RegKeyExists(HKEY_LOCAL_MACHINE, L"Software\\Corvane\\Tessaly",
                                       KEY_WOW64_32KEY));
  EXPECT_FALSE(test_util::RegKeyExists(HKEY_CLASSES_ROOT, L"CorvaneTessalyProtocol",
                                       KEY_WOW64_32KEY));
  ::RegDeleteKeyValueW(HKEY_CURRENT_USER, run, L"Other");
}

}  // namespace
}  // namespace setup
