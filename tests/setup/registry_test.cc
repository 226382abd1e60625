/*
 * Checks registry writes and deletions done through RegistryItem, merged through RegistryItemList
 * and built by InstallLists, by reading them back with the helpers of registry_test_util.h. Items
 * are applied in the 32-bit view, and the tests confirm that the 64-bit view stays empty. In a
 * write item each pair holds the data first and the value name second; in a delete item the first
 * element holds the value name. Fixtures remove the keys they touch in both views before and after
 * each test.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "setup/main/install_lists.h"
#include "setup/main/install_paths.h"
#include "setup/main/registry_item.h"
#include "setup/main/registry_item_list.h"
#include "setup/main/registry_root.h"
#include "setup/registry_test_util.h"

namespace setup {
namespace {

const wchar_t kTestKey[] = L"Software\\Corvane\\TessalyRegistryTest";

class RegistryItemTest : public ::testing::Test {
 protected:
  // The tree is removed before the test too, so a key left by an earlier failed run cannot skew
  // the results.
  void SetUp() override { test_util::RemoveRegTree(HKEY_LOCAL_MACHINE, kTestKey); }
  void TearDown() override { test_util::RemoveRegTree(HKEY_LOCAL_MACHINE, kTestKey); }
};

TEST_F(RegistryItemTest, WrittenValuesReadBackExactlyIn32BitView) {
  // Pairs are data then name. An empty name writes the key's default value, and {"", "empty"}
  // writes a value that holds empty data.
  RegistryItem item{L"HKEY_LOCAL_MACHINE", kTestKey,
                    {{L"CorvaneTessaly", L"DisplayName"}, {L"default data", L""}, {L"", L"empty"}}};
  ASSERT_TRUE(item.Apply());
  EXPECT_EQ(RegQueryString(L"HKEY_LOCAL_MACHINE", kTestKey, L"DisplayName"), L"CorvaneTessaly");
  EXPECT_EQ(RegQueryString(L"HKEY_LOCAL_MACHINE", kTestKey, L""), L"default data");
  // data starts non-empty, so the check shows the read really replaced it with the empty string.
  std::wstring data = L"x";
  EXPECT_TRUE(test_util::ReadRegString(HKEY_LOCAL_MACHINE, kTestKey, L"empty", KEY_WOW64_32KEY,
                                       &data));
  EXPECT_EQ(data, L"");
  // The key must exist only in the 32-bit view.
  EXPECT_FALSE(test_util::RegKeyExists(HKEY_LOCAL_MACHINE, kTestKey, KEY_WOW64_64KEY));
}

TEST_F(RegistryItemTest, DeletesValuesThenTheKeyOnlyWithoutSubKeys) {
  RegistryItem write{L"HKEY_LOCAL_MACHINE", kTestKey, {{L"1", L"a"}, {L"2", L"b"}}};
  RegistryItem write_sub{L"HKEY_LOCAL_MACHINE", std::wstring(kTestKey) + L"\\Sub", {{L"3", L"c"}}};
  ASSERT_TRUE(write.Apply());
  ASSERT_TRUE(write_sub.Apply());

  // With the remove flag set, each first element names a value to delete. Only value a goes, and b
  // keeps its data.
  RegistryItem delete_a{L"HKEY_LOCAL_MACHINE", kTestKey, {{L"a", L""}}, true};
  EXPECT_TRUE(delete_a.Apply());
  // RegQueryString yields an empty string for a value that is absent.
  EXPECT_EQ(RegQueryString(L"HKEY_LOCAL_MACHINE", kTestKey, L"a"), L"");
  EXPECT_EQ(RegQueryString(L"HKEY_LOCAL_MACHINE", kTestKey, L"b"), L"2");

  // With the remove flag set and no values, the item deletes the key itself, and this fails while
  // a sub-key remains.
  RegistryItem delete_key{L"HKEY_LOCAL_MACHINE", kTestKey, {}, true};
  EXPECT_FALSE(delete_key.Apply()) << "a key with sub-keys stays";
  EXPECT_TRUE(test_util::RegKeyExists(HKEY_LOCAL_MACHINE, kTestKey, KEY_WOW64_32KEY));
  RegistryItem delete_sub{L"HKEY_LOCAL_MACHINE", std::wstring(kTestKey) + L"\\Sub", {}, true};
  EXPECT_TRUE(delete_sub.Apply());
  // The same item succeeds once the sub-key is gone.
  EXPECT_TRUE(delete_key.Apply());
  EXPECT_FALSE(test_util::RegKeyExists(HKEY_LOCAL_MACHINE, kTestKey, KEY_WOW64_32KEY));
}

// The install deletes the former product name's uninstall entry, normally absent: what is not
// there counts as deleted, and no key is made just to delete a value from it.
TEST_F(RegistryItemTest, DeletingWhatIsAbsentSucceeds) {
  const std::wstring missing = std::wstring(kTestKey) + L"\\Missing";
  // Each deletion succeeds, and none of them creates kTestKey, not even to delete a value inside
  // it.
  const RegistryItem cases[] = {
      {L"HKEY_LOCAL_MACHINE", kTestKey, {}, true},                 // an absent key
      {L"HKEY_LOCAL_MACHINE", missing, {}, true},                  // below an absent key
      {L"HKEY_LOCAL_MACHINE", kTestKey, {{L"gone", L""}}, true},   // a value of an absent key
  };
  for (const RegistryItem& item : cases) {
    EXPECT_TRUE(item.Apply()) << item.key;
    EXPECT_FALSE(test_util::RegKeyExists(HKEY_LOCAL_MACHINE, kTestKey, KEY_WOW64_32KEY))
        << item.key;
  }
  RegistryItem write{L"HKEY_LOCAL_MACHINE", kTestKey, {{L"1", L"a"}}};
  ASSERT_TRUE(write.Apply());
  // Deleting a value that was never written succeeds and leaves the key's other values alone.
  RegistryItem absent_value{L"HKEY_LOCAL_MACHINE", kTestKey, {{L"never written", L""}}, true};
  EXPECT_TRUE(absent_value.Apply());
  EXPECT_EQ(RegQueryString(L"HKEY_LOCAL_MACHINE", kTestKey, L"a"), L"1");
}

TEST_F(RegistryItemTest, RefusesWhatItCannotName) {
  // Only the exact upper-case root name is accepted. Abbreviations, lower case, an empty root or
  // an empty key are refused, and so is a write item with no values. None of them may create the
  // key.
  const RegistryItem cases[] = {
      {L"hkey_local_machine", kTestKey, {{L"1", L"a"}}},
      {L"HKLM", kTestKey, {{L"1", L"a"}}},
      {L"", kTestKey, {{L"1", L"a"}}},
      {L"HKEY_LOCAL_MACHINE", L"", {{L"1", L"a"}}},
      {L"HKEY_LOCAL_MACHINE", kTestKey, {}, false},  // nothing to write
  };
  for (const RegistryItem& item : cases)
    EXPECT_FALSE(item.Apply()) << item.root << L" " << item.key;
  EXPECT_FALSE(test_util::RegKeyExists(HKEY_LOCAL_MACHINE, kTestKey, KEY_WOW64_32KEY));
}

// Items merge only when root and key match exactly, so "software\a" forms a second item.
TEST(RegistryItemListTest, MergesByExactRootAndKey) {
  RegistryItemList list;
  list.AddValue(L"HKEY_LOCAL_MACHINE", L"Software\\A", L"1", L"one");
  list.AddValue(L"HKEY_LOCAL_MACHINE", L"Software\\A", L"2", L"two");
  list.AddValue(L"HKEY_LOCAL_MACHINE", L"software\\a", L"3", L"three");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.items()[0].values.size(), 2u);
  EXPECT_FALSE(list.items()[0].remove);

  RegistryItemList deletions;
  // A whole-key deletion absorbs a later value deletion for the same key. Value deletions for one
  // key merge into a single item, each pair holding the name first and an empty second.
  deletions.AddDelete(L"HKEY_CURRENT_USER", L"K", L"");
  deletions.AddDelete(L"HKEY_CURRENT_USER", L"K", L"value");  // the whole key wins
  deletions.AddDelete(L"HKEY_CURRENT_USER", L"R", L"a");
  deletions.AddDelete(L"HKEY_CURRENT_USER", L"R", L"b");
  ASSERT_EQ(deletions.size(), 2u);
  EXPECT_TRUE(deletions.items()[0].remove);
  EXPECT_TRUE(deletions.items()[0].values.empty());
  ASSERT_EQ(deletions.items()[1].values.size(), 2u);
  EXPECT_EQ(deletions.items()[1].values[1].first, L"b");
  EXPECT_EQ(deletions.items()[1].values[1].second, L"");
}

class InstallRegistryListTest : public ::testing::Test {
 protected:
  // The install folder contains blanks, which tests the quoting of command lines.
  void SetUp() override {
    ResetInstallPathsForTesting();
    SetInstallDir(L"C:\\Program Files (x86)\\Corvane\\Tessaly");
  }
  // Removes every key that applying the built list writes, in both views.
  void TearDown() override {
    test_util::RemoveRegTree(HKEY_LOCAL_MACHINE, L"Software\\Corvane\\Tessaly");
    test_util::RemoveRegTree(HKEY_LOCAL_MACHINE,
                             L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\tessaly.exe");
    test_util::RemoveRegTree(HKEY_LOCAL_MACHINE,
                             L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\CorvaneTessaly");
    test_util::RemoveRegTree(HKEY_CLASSES_ROOT, L"CorvaneTessalyProtocol");
    ResetInstallPathsForTesting();
  }
};

TEST_F(InstallRegistryListTest, FiveItemsWrittenAndReadBack) {
  InstallLists lists;
  // A second build returns the same count, so rebuilding replaces the list rather than appending
  // to it.
  ASSERT_EQ(lists.BuildRegistryList(), 5u);
  EXPECT_EQ(lists.BuildRegistryList(), 5u);
  const auto& items = lists.registry_list().items();
  // Each entry is the number of values in the item at that index.
  const size_t value_counts[] = {2, 1, 5, 1, 1};
  for (size_t i = 0; i < 5; ++i)
    EXPECT_EQ(items[i].values.size(), value_counts[i]) << items[i].key;
  for (const RegistryItem& item : items)
    EXPECT_TRUE(item.Apply()) << item.key;

  const std::wstring folder = L"C:\\Program Files (x86)\\Corvane\\Tessaly\\";
  const std::wstring uninstall =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\CorvaneTessaly";
  const struct {
    HKEY root;
    const wchar_t* key;
    const wchar_t* name;
    std::wstring data;
  } expected[] = {
      {HKEY_LOCAL_MACHINE, L"Software\\Corvane\\Tessaly", L"version", L"1.4.1.0"},
      {HKEY_LOCAL_MACHINE, L"Software\\Corvane\\Tessaly", L"install_dir", folder},
      {HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\tessaly.exe",
       L"", folder + L"tessaly.exe"},
      {HKEY_LOCAL_MACHINE, uninstall.c_str(), L"DisplayName", L"CorvaneTessaly"},
      // Quoted: the folder has blanks.
      {HKEY_LOCAL_MACHINE, uninstall.c_str(), L"UninstallString",
       L"\"" + folder + L"uninstall.exe\""},
      {HKEY_LOCAL_MACHINE, uninstall.c_str(), L"DisplayIcon", folder + L"tessaly.exe"},
      {HKEY_LOCAL_MACHINE, uninstall.c_str(), L"DisplayVersion", L"1.4.1.0"},
      {HKEY_CLASSES_ROOT, L"CorvaneTessalyProtocol", L"URL Protocol",
       L"\"" + folder + L"tessaly.exe\" \"%1\""},
      {HKEY_CLASSES_ROOT, L"CorvaneTessalyProtocol\\Shell\\Open\\Command", L"",
       L"\"" + folder + L"tessaly.exe\" \"%1\""},
  };
  for (const auto& e : expected) {
    std::wstring data;
    EXPECT_TRUE(test_util::ReadRegString(e.root, e.key, e.name, KEY_WOW64_32KEY, &data))
        << e.key << L" " << e.name;
    EXPECT_EQ(data, e.data) << e.key << L" " << e.name;
  }
  // Publisher only has to exist as a string; passing nullptr skips reading its data.
  EXPECT_TRUE(test_util::ReadRegString(HKEY_LOCAL_MACHINE, uninstall, L"Publisher",
                                       KEY_WOW64_32KEY, nullptr));
  EXPECT_FALSE(test_util::RegKeyExists(HKEY_LOCAL_MACHINE, L"Software\\Corvane\\Tessaly",
                                       KEY_WOW64_64KEY));
}

// With no earlier installation recorded, the list has 8 entries and ends with the desktop
// shortcut.
TEST(InstallDeleteListTest, ShortcutsOnlyWithoutAnEarlierInstallation) {
  ResetInstallPathsForTesting();
  InstallLists lists;
  ASSERT_EQ(lists.BuildDeleteList(), 8u);
  EXPECT_EQ(lists.BuildDeleteList(), 8u);
  EXPECT_EQ(lists.delete_list()[7], ExpandPathMacros(L"$DESKTOP/CorvaneTessaly.lnk", false));
}

TEST(InstallDeleteListTest, EarlierInstallationFirst) {
  ResetInstallPathsForTesting();
  const wchar_t key[] = L"Software\\Corvane\\Tessaly";
  // Records an earlier installation folder, given without a trailing backslash, as install_dir.
  RegistryItem item{L"HKEY_LOCAL_MACHINE", key, {{L"D:\\Old\\Tessaly", L"install_dir"}}};
  ASSERT_TRUE(item.Apply());
  InstallLists lists;
  // The count is taken before the key is removed. Cleanup runs before the asserts, so a failed
  // assert cannot leave the key behind.
  const size_t count = lists.BuildDeleteList();
  test_util::RemoveRegTree(HKEY_LOCAL_MACHINE, key);
  ResetInstallPathsForTesting();
  ASSERT_EQ(count, 49u);
  const auto& list = lists.delete_list();
  // Entries for the earlier folder come first, each joined to it with a backslash, for 49 entries
  // in all.
  EXPECT_EQ(list[0], L"D:\\Old\\Tessaly\\UnInstall.exe");
  EXPECT_EQ(list[25], L"D:\\Old\\Tessaly\\version");
  EXPECT_EQ(list[33], L"D:\\Old\\Tessaly\\locales\\*.*");
  EXPECT_EQ(list[40], L"D:\\Old\\Tessaly\\themes\\");
  EXPECT_NE(list[41].find(L"Tessaly\u4E91\u5BA2\u670D\\*.*"), std::wstring::npos);
}

}  // namespace
}  // namespace setup
