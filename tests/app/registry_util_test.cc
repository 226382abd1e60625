/*
 * Checks the registry string helpers under a key below HKEY_CURRENT_USER whose name carries the
 * process id. The key tree is deleted before and after each test, so a key left by an earlier,
 * aborted run cannot change the results and parallel runs do not share it.
 */
#include "app/utils/registry_util.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

class RegistryUtilTest : public ::testing::Test {
 protected:
  void SetUp() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, sub_key_.c_str()); }
  void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, sub_key_.c_str()); }

  const std::wstring sub_key_ =
      L"Software\\TessalyTest\\Registry" + std::to_wstring(::GetCurrentProcessId());
};

TEST_F(RegistryUtilTest, WritesIntoAMissingKeyWithTheTerminatingNul) {
  ASSERT_TRUE(SetRegistryString(sub_key_, L"Tessaly", L"\"C:\\Tessaly\\tessaly.exe\""));
  wchar_t data[64] = {};
  DWORD type = 0, size = sizeof(data);
  ASSERT_EQ(ERROR_SUCCESS, ::RegGetValueW(HKEY_CURRENT_USER, sub_key_.c_str(), L"Tessaly",
                                          RRF_RT_ANY | RRF_NOEXPAND, &type, data, &size));
  EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
  EXPECT_EQ(std::wstring(L"\"C:\\Tessaly\\tessaly.exe\""), data);
  // The stored size includes the terminating NUL. For the 24 characters written here, that is 25
  // wide characters, or 50 bytes.
  EXPECT_EQ((wcslen(data) + 1) * sizeof(wchar_t), size);

  ASSERT_TRUE(SetRegistryString(sub_key_, L"Tessaly", L"x"));  // an existing key is reused
  EXPECT_TRUE(DeleteRegistryValue(sub_key_, L"Tessaly"));
  // The second delete fails because the value is already gone, and the next one fails because its
  // key never existed.
  EXPECT_FALSE(DeleteRegistryValue(sub_key_, L"Tessaly"));
  EXPECT_FALSE(DeleteRegistryValue(sub_key_ + L"\\missing", L"Tessaly"));
}

}  // namespace
