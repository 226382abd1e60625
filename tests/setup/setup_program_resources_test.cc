// The shipped installer's own resources: administrator manifest, version 1.4.1.0, window icon.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

const wchar_t kInstaller[] = L"..\\..\\setup_new\\src\\setup\\tessalysetup.exe";

TEST(SetupProgramResourcesTest, ManifestVersionAndIcon) {
  HMODULE module = ::LoadLibraryExW(kInstaller, nullptr, LOAD_LIBRARY_AS_DATAFILE |
                                                             LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr) << "built beside the tests";
  HRSRC manifest = ::FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
  ASSERT_NE(manifest, nullptr);
  const char* text = static_cast<const char*>(::LockResource(::LoadResource(module, manifest)));
  const std::string xml(text, ::SizeofResource(module, manifest));
  EXPECT_NE(xml.find("level=\"requireAdministrator\""), std::string::npos);
  EXPECT_NE(::FindResourceW(module, MAKEINTRESOURCEW(107), RT_GROUP_ICON), nullptr);
  EXPECT_NE(::FindResourceW(module, MAKEINTRESOURCEW(132), L"ZIP"), nullptr) << "payload";
  EXPECT_NE(::FindResourceW(module, MAKEINTRESOURCEW(133), L"ZIP"), nullptr) << "skin";
  ::FreeLibrary(module);

  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(kInstaller, &ignored);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> info(size);
  ASSERT_TRUE(::GetFileVersionInfoW(kInstaller, 0, size, info.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(4, 1));
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, 1));
}

}  // namespace
