// What UnInstall.exe carries: its own skin archive (the uninstaller's window and texts over the
// setup skin, the shared message box), an administrator manifest, and no payload.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "setup/skin/skin_archive.h"

namespace {

const wchar_t kUninstaller[] = L"..\\..\\setup_new\\UnInstall\\UnInstall.exe";

class UninstallProgramResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loaded as a data file and image resource so its resources can be read without running it;
    // every test needs the module, so a failed load stops the test.
    module_ = ::LoadLibraryExW(kUninstaller, nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << "built beside the tests";
  }
  void TearDown() override {
    // Closed even when a test fails before or after opening, so the next test starts with no
    // archive open.
    setup::CloseSkinArchive();
    if (module_ != nullptr)
      ::FreeLibrary(module_);
  }
  std::string Item(const wchar_t* path) {
    std::string bytes;
    // EXPECT rather than ASSERT: a missing item is reported and yields an empty string, so the
    // test goes on to check the other items.
    EXPECT_TRUE(setup::ReadZipItem(path, &bytes)) << path;
    return bytes;
  }

  HMODULE module_ = nullptr;
};

TEST_F(UninstallProgramResourcesTest, SkinArchiveIsTheUninstallersOwn) {
  // The archive comes from the uninstaller's own resources rather than from bytes in memory.
  ASSERT_TRUE(setup::OpenSkinArchiveFromResource(module_));
  EXPECT_NE(Item(L"res/form/setup_form.xml").find("chkbox_userdata"), std::string::npos);
  EXPECT_NE(Item(L"res/gdstrings.ini").find("STRING_TIPS = \xe5\x8d\xb8\xe8\xbd\xbd"),
            std::string::npos) << "the uninstall texts";
  EXPECT_FALSE(Item(L"res/form/msgbox.xml").empty());
  EXPECT_FALSE(Item(L"res/form/pic.jpg").empty());
  EXPECT_EQ(::FindResourceW(module_, MAKEINTRESOURCEW(132), L"ZIP"), nullptr) << "no payload";
}

TEST_F(UninstallProgramResourcesTest, RunsAsAdministrator) {
  HRSRC manifest = ::FindResourceW(module_, MAKEINTRESOURCEW(1), RT_MANIFEST);
  ASSERT_NE(manifest, nullptr);
  const char* text = static_cast<const char*>(::LockResource(::LoadResource(module_, manifest)));
  // The manifest bytes carry no terminator, so the string is built from the resource size.
  const std::string xml(text, ::SizeofResource(module_, manifest));
  EXPECT_NE(xml.find("level=\"requireAdministrator\""), std::string::npos);
  EXPECT_NE(::FindResourceW(module_, MAKEINTRESOURCEW(107), RT_GROUP_ICON), nullptr);
  EXPECT_NE(::FindResourceW(module_, MAKEINTRESOURCEW(1), RT_VERSION), nullptr);
}

}  // namespace
