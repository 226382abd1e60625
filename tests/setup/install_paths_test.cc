/*
 * Tests path normalisation, the install-path macros, the registry string reader and the OS version
 * naming. InstallPathsTest resets the module's install paths before and after each test and
 * removes the product key afterwards, so one test's SetInstallDir or registry writes do not reach
 * the next. Registry values are written and read through the 32-bit view.
 */
#include "setup/main/install_paths.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include "setup/main/os_version.h"
#include "setup/main/path_normalize.h"
#include "setup/main/registry_item.h"
#include "setup/main/registry_root.h"
#include "setup/registry_test_util.h"

namespace setup {
namespace {

const wchar_t kProductKey[] = L"Software\\Corvane\\Tessaly";

// Returns an empty string if the shell call fails, since the buffer starts zeroed.
std::wstring ShellFolder(int csidl) {
  wchar_t buffer[MAX_PATH] = {};
  ::SHGetSpecialFolderPathW(nullptr, buffer, csidl, FALSE);
  return buffer;
}

class InstallPathsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetInstallPathsForTesting(); }
  void TearDown() override {
    test_util::RemoveRegTree(HKEY_LOCAL_MACHINE, kProductKey);
    ResetInstallPathsForTesting();
  }
};

TEST(PathNormalizeTest, Separators) {
  const struct {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"", L""},
      {L"C:/a/b.txt", L"C:\\a\\b.txt"},
      {L"C://a///b", L"C:\\a\\b"},
      {L"C:\\a\\\\\\b\\", L"C:\\a\\b\\"},
      {L"\\\\server\\share", L"\\server\\share"},
      {L"a/\\/b", L"a\\b"},
  };
  // Forward slashes become backslashes and each run of separators collapses to one, including the
  // leading pair of a UNC path.
  for (const auto& c : cases)
    EXPECT_EQ(NormalizeSeparators(c.in), c.out) << c.in;
}

TEST(PathNormalizeTest, DirectoryPath) {
  const struct {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"", L""},
      {L"C:/a", L"C:\\a\\"},
      {L"C:\\a\\", L"C:\\a\\"},
      {L"C://a///b", L"C:\\a\\b\\"},
      {L"D:\\Apps\\orbanel\\\\", L"D:\\Apps\\orbanel\\"},
  };
  // Directory form adds one trailing backslash after collapsing; empty text stays empty.
  for (const auto& c : cases)
    EXPECT_EQ(NormalizeDirectoryPath(c.in), c.out) << c.in;
}

// Without replace-all, a macro expands only as the prefix of the text, and $QUICKLAUNCH gives the
// same common desktop folder as $DESKTOP.
TEST_F(InstallPathsTest, MacrosExpandAtTheStart) {
  SetInstallDir(L"C:/Apps/Tessaly");
  const std::wstring start_menu = ShellFolder(CSIDL_COMMON_PROGRAMS);
  const std::wstring desktop = ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY);
  ASSERT_FALSE(start_menu.empty());
  const struct {
    const wchar_t* in;
    std::wstring out;
  } cases[] = {
      {L"$INSTDIR/tessaly.exe", L"C:\\Apps\\Tessaly\\tessaly.exe"},
      {L"$INSTDIR/locales\\*.*", L"C:\\Apps\\Tessaly\\locales\\*.*"},
      {L"$STARTMENU/CorvaneTessaly.lnk", start_menu + L"\\CorvaneTessaly.lnk"},
      {L"$DESKTOP/CorvaneTessaly.lnk", desktop + L"\\CorvaneTessaly.lnk"},
      {L"$QUICKLAUNCH/CorvaneTessaly.lnk", desktop + L"\\CorvaneTessaly.lnk"},
      {L"$PERSONAL/x", ShellFolder(CSIDL_PERSONAL) + L"\\x"},
      {L"$SYSDIR/x.dll", ShellFolder(CSIDL_SYSTEM) + L"\\x.dll"},
      // No earlier installation: a relative path, which is why the delete list leaves it out.
      {L"$PREINSTDIR/UnInstall.exe", L"UnInstall.exe"},
      // Not at the start: unchanged, slashes included.
      {L"a/$INSTDIR/b", L"a/$INSTDIR/b"},
      {L"1.4.1.0", L"1.4.1.0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExpandPathMacros(c.in, false), c.out) << c.in;
}

// With replace-all, the first macro found is replaced at every occurrence anywhere in the text,
// while quotes and %1 pass through.
TEST_F(InstallPathsTest, ReplaceAllExpandsTheFirstMacroFoundEverywhere) {
  SetInstallDir(L"C:\\Program Files (x86)\\Corvane\\Tessaly\\");
  EXPECT_EQ(ExpandPathMacros(L"\"$INSTDIR/tessaly.exe\" \"%1\"", true),
            L"\"C:\\Program Files (x86)\\Corvane\\Tessaly\\tessaly.exe\" \"%1\"");
  EXPECT_EQ(ExpandPathMacros(L"1.4.1.0", true), L"1.4.1.0");
  EXPECT_EQ(ExpandPathMacros(L"$INSTDIR/a;$INSTDIR/b", true),
            L"C:\\Program Files (x86)\\Corvane\\Tessaly\\a;C:\\Program Files (x86)\\Corvane\\"
            L"Tessaly\\b");
  // Only the first macro of the table order that occurs; the other keeps its name.
  EXPECT_EQ(ExpandPathMacros(L"x $PERSONAL/a $INSTDIR/b", true),
            L"x $PERSONAL\\a C:\\Program Files (x86)\\Corvane\\Tessaly\\b");
}

// The reset fixes the $LOCALAPPDATA folder; the macro's slash plus the text's backslash leave a
// doubled separator that NormalizeSeparators collapses.
TEST_F(InstallPathsTest, LocalAppDataKeepsTheDoubledSeparatorForTheDeleteToCollapse) {
  const std::wstring folder = L"C:\\Users\\agent\\AppData\\Local\\";
  ResetInstallPathsForTesting(&folder);
  const std::wstring expanded = ExpandPathMacros(L"$LOCALAPPDATA/\\Corvane\\Tessaly\\", false);
  EXPECT_EQ(expanded, L"C:\\Users\\agent\\AppData\\Local\\\\Corvane\\Tessaly\\");
  EXPECT_EQ(NormalizeSeparators(expanded), L"C:\\Users\\agent\\AppData\\Local\\Corvane\\Tessaly\\");
}

// With no earlier installation, the default is Corvane\Tessaly under the 32-bit Program Files,
// whose slash form ends in a forward slash.
TEST_F(InstallPathsTest, DefaultFolderIsUnderThe32BitProgramFiles) {
  std::wstring program_files = ShellFolder(CSIDL_PROGRAM_FILESX86);
  ASSERT_FALSE(program_files.empty());
  EXPECT_EQ(GetProgramFilesDirSlash(), program_files + L"/");
  EXPECT_EQ(GetDefaultInstallDir(), program_files + L"\\Corvane\\Tessaly\\");
  EXPECT_EQ(LoadPreviousInstallDir(), L"");
}

// The stored forward-slash path comes back in directory form, and becomes both the default folder
// and the $PREINSTDIR expansion.
TEST_F(InstallPathsTest, EarlierInstallationIsReadFromThe32BitView) {
  RegistryItem item{L"HKEY_LOCAL_MACHINE", kProductKey, {{L"D:/Apps/orbanel", L"install_dir"}}};
  ASSERT_TRUE(item.Apply());
  EXPECT_TRUE(test_util::ReadRegString(HKEY_LOCAL_MACHINE, kProductKey, L"install_dir",
                                       KEY_WOW64_32KEY, nullptr));
  EXPECT_FALSE(test_util::ReadRegString(HKEY_LOCAL_MACHINE, kProductKey, L"install_dir",
                                        KEY_WOW64_64KEY, nullptr))
      << "written outside the 32-bit view";
  EXPECT_EQ(LoadPreviousInstallDir(), L"D:\\Apps\\orbanel\\");
  EXPECT_EQ(GetDefaultInstallDir(), L"D:\\Apps\\orbanel\\");
  EXPECT_EQ(ExpandPathMacros(L"$PREINSTDIR/UnInstall.exe", false),
            L"D:\\Apps\\orbanel\\UnInstall.exe");
}

// A 260-character value reads as empty while 259 characters come back whole; a missing value,
// another root or a lower-case root name also give empty.
TEST_F(InstallPathsTest, RegQueryStringLimits) {
  const std::wstring long_text(260, L'x');
  RegistryItem item{L"HKEY_LOCAL_MACHINE", kProductKey,
                    {{L"1.4.1.0", L"version"}, {long_text, L"long"}, {long_text.substr(1), L"edge"}}};
  ASSERT_TRUE(item.Apply());
  EXPECT_EQ(RegQueryString(L"HKEY_LOCAL_MACHINE", kProductKey, L"version"), L"1.4.1.0");
  EXPECT_EQ(RegQueryString(L"HKEY_LOCAL_MACHINE", kProductKey, L"long"), L"");
  EXPECT_EQ(RegQueryString(L"HKEY_LOCAL_MACHINE", kProductKey, L"edge"), long_text.substr(1));
  EXPECT_EQ(RegQueryString(L"HKEY_LOCAL_MACHINE", kProductKey, L"missing"), L"");
  EXPECT_EQ(RegQueryString(L"HKEY_CLASSES_ROOT", kProductKey, L"version"), L"");
  EXPECT_EQ(RegQueryString(L"hkey_local_machine", kProductKey, L"version"), L"");

  // Data stored without a terminator ends at its stored length.
  HKEY key = nullptr;
  ASSERT_EQ(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_SET_VALUE | KEY_WOW64_32KEY,
                            &key),
            ERROR_SUCCESS);
  // Three characters with no terminating null, stored as REG_SZ.
  const wchar_t raw[] = {L'a', L'b', L'c'};
  ::RegSetValueExW(key, L"raw", 0, REG_SZ, reinterpret_cast<const BYTE*>(raw), sizeof(raw));
  ::RegCloseKey(key);
  EXPECT_EQ(RegQueryString(L"HKEY_LOCAL_MACHINE", kProductKey, L"raw"), L"abc");
}

// Product type 1 picks the workstation name, 2 and 3 a server name; from NT 6 on, architecture 0
// adds 32-bit, 9 adds 64-bit and 6 adds nothing. Unmatched versions give Unknow.
TEST(OsVersionTest, NamesAndSuffixes) {
  const struct {
    DWORD platform, major, minor;
    BYTE product;
    WORD architecture;
    const wchar_t* name;
  } cases[] = {
      {VER_PLATFORM_WIN32_NT, 4, 0, 1, 0, L"Microsoft Windows NT 4.0"},
      {VER_PLATFORM_WIN32_NT, 4, 10, 1, 0, L"Microsoft Windows 98"},
      {VER_PLATFORM_WIN32_NT, 4, 90, 1, 0, L"Microsoft Windows Me"},
      {VER_PLATFORM_WIN32_NT, 4, 3, 1, 0, L"Unknow"},
      {VER_PLATFORM_WIN32_NT, 5, 1, 1, 9, L"Windows XP"},
      {VER_PLATFORM_WIN32_NT, 5, 2, 3, 0, L"Windows Server 2003"},
      {VER_PLATFORM_WIN32_NT, 5, 7, 1, 0, L"Unknow"},
      {VER_PLATFORM_WIN32_NT, 6, 0, 1, 0, L"Windows Vista 32-bit"},
      {VER_PLATFORM_WIN32_NT, 6, 0, 3, 9, L"Windows Server 2008 64-bit"},
      {VER_PLATFORM_WIN32_NT, 6, 1, 1, 0, L"Windows 7 32-bit"},
      {VER_PLATFORM_WIN32_NT, 6, 1, 2, 9, L"Windows Server 2008 R2 64-bit"},
      {VER_PLATFORM_WIN32_NT, 6, 1, 1, 6, L"Windows 7"},
      {VER_PLATFORM_WIN32_NT, 10, 0, 1, 0, L"Unknow 32-bit"},
      {VER_PLATFORM_WIN32_WINDOWS, 6, 1, 1, 0, L"Unknow"},
  };
  for (const auto& c : cases) {
    OSVERSIONINFOEXW version = {};
    version.dwPlatformId = c.platform;
    version.dwMajorVersion = c.major;
    version.dwMinorVersion = c.minor;
    version.wProductType = c.product;
    EXPECT_EQ(OsVersionNameFrom(version, c.architecture), c.name) << c.major << "." << c.minor;
  }
  // The cached name must match a fresh lookup.
  EXPECT_EQ(GetCachedOsVersionName(), GetOsVersionName());
}

}  // namespace
}  // namespace setup
