// The resources the setup programs carry: the payload unpacks, carries the client with its
// libraries and folders, holds only what the uninstaller removes again, and the skin archive
// holds the string table.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>
#include <unzip.h>

#include "UnInstall/uninstall_list.h"
#include "base/file/file_util.h"
#include "common/scoped_temp_dir.h"
#include "setup/main/install_paths.h"
#include "setup/main/payload_archive.h"

namespace setup {
namespace {

const WORD kChineseSimplified = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);  // 2052

// Looks up a resource of type "ZIP" with the given id in simplified Chinese, in the running
// executable's own module. An absent resource gives an empty string, so the prefix checks fail
// instead of crashing.
std::string ResourceBytes(int id) {
  HRSRC found = ::FindResourceExW(nullptr, L"ZIP", MAKEINTRESOURCEW(id), kChineseSimplified);
  if (!found)
    return std::string();
  const char* data = static_cast<const char*>(::LockResource(::LoadResource(nullptr, found)));
  return std::string(data, ::SizeofResource(nullptr, found));
}

TEST(SetupResourcesTest, InChineseSimplifiedWithIcon) {
  EXPECT_EQ(kChineseSimplified, 2052);
  // Each resource is checked only by its leading bytes.
  EXPECT_EQ(ResourceBytes(132).substr(0, 6), std::string("7z\xBC\xAF\x27\x1C", 6));
  EXPECT_EQ(ResourceBytes(133).substr(0, 4), std::string("PK\x03\x04", 4));
  EXPECT_NE(::FindResourceExW(nullptr, RT_GROUP_ICON, MAKEINTRESOURCEW(128), kChineseSimplified),
            nullptr);
}

// The payload is unpacked into a temporary install folder. Every entry must be written or a
// folder, and every target must lie under that folder.
TEST(SetupResourcesTest, PayloadUnpacksAndTheUninstallListRemovesAllOfIt) {
  test_util::ScopedTempDir temp;
  const std::wstring install = temp.File(L"Corvane\\Tessaly\\");
  ResetInstallPathsForTesting();
  SetInstallDir(install);

  const void* data = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(LoadPayloadResource(nullptr, &data, &size));
  PayloadArchive archive;
  ASSERT_EQ(archive.Open(data, size), 0);
  int written = 0;
  for (uint32_t i = 0; i < archive.entry_count(); ++i) {
    std::wstring target;
    const EntryOutcome outcome = archive.ExtractEntry(i, &target);
    ASSERT_TRUE(outcome == EntryOutcome::kWritten || outcome == EntryOutcome::kFolder) << target;
    ASSERT_EQ(target.compare(0, install.size(), install), 0) << target;
    if (outcome == EntryOutcome::kWritten) {
      ++written;
      // A written file must not carry the read-only attribute.
      EXPECT_FALSE(::GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_READONLY) << target;
    }
  }
  EXPECT_GT(written, 0);
  // The client with what it loads from its own folder, and the uninstaller.
  for (const wchar_t* shipped :
       {L"tessaly.exe", L"libweft.dll", L"Telsdk.dll", L"UnInstall.exe",
        L"themes\\default\\global.xml", L"lang\\zh_CN\\gdstrings.ini",
        L"res\\web\\html\\load.html"})
    EXPECT_GT(velt::GetFileSize(install + shipped), 0) << shipped;

  UninstallLists lists;
  // Builds the uninstall list for the install folder and deletes each entry by index. After that
  // the install folder itself must be gone, so a file in the payload that the uninstaller does not
  // know leaves the folder behind.
  const int count = lists.BuildUninstallPathList(kUninstallInstallFolder);
  for (int i = 0; i < count; ++i)
    lists.DeleteUninstallPathEntry(i);
  EXPECT_EQ(::GetFileAttributesW(install.c_str()), INVALID_FILE_ATTRIBUTES)
      << "the payload ships a file the uninstaller does not remove";
  ResetInstallPathsForTesting();
}

TEST(SetupResourcesTest, SkinArchiveHoldsTheStringTable) {
  test_util::ScopedTempDir temp;
  const std::wstring path = temp.File(L"skin.zip");
  ASSERT_GT(velt::WriteWholeFile(path, ResourceBytes(133)), 0);
  std::string narrow;
  // Narrowed by truncating each wide character, which keeps the path intact only while it is
  // ASCII.
  for (wchar_t c : path)
    narrow.push_back(static_cast<char>(c));
  unzFile zip = unzOpen(narrow.c_str());
  ASSERT_NE(zip, nullptr);
  // Passing 2 makes minizip search for the name without regard to case.
  ASSERT_EQ(unzLocateFile(zip, "res/gdstrings.ini", 2), UNZ_OK);
  ASSERT_EQ(unzOpenCurrentFile(zip), UNZ_OK);
  char buffer[4096] = {};
  // Reads at most 4095 bytes, so the buffer keeps a trailing zero. A negative result gives empty
  // text.
  const int read = unzReadCurrentFile(zip, buffer, sizeof(buffer) - 1);
  unzCloseCurrentFile(zip);
  unzClose(zip);
  const std::string text(buffer, read > 0 ? read : 0);
  EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(text.find("STRING_RETRY = \xE9\x87\x8D \xE8\xAF\x95"), std::string::npos);
}

}  // namespace
}  // namespace setup
