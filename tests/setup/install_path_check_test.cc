/*
 * Checks the install-folder page's helpers: the product-folder rule, path validity on normalised
 * text, the error and free-space texts, and the free-space query.
 */
#include <string>

#include <gtest/gtest.h>

#include "setup/forms/install_path_check.h"
#include "setup/main/path_normalize.h"

namespace setup {
namespace {

TEST(InstallPathCheckTest, ProductFolderIsAppendedOnce) {
  const struct {
    const wchar_t* typed;
    const wchar_t* folder;
  } cases[] = {
      {L"C:\\Program Files\\Corvane\\Tessaly", L"C:\\Program Files\\Corvane\\Tessaly\\orbanel\\"},
      {L"C:\\Program Files\\Corvane\\Tessaly\\", L"C:\\Program Files\\Corvane\\Tessaly\\orbanel\\"},
      {L"D:\\apps\\ORBANEL", L"D:\\apps\\ORBANEL\\"},
      {L"D:/apps/Orbanel/", L"D:\\apps\\Orbanel\\"},
      {L"C:\\", L"C:\\orbanel\\"},
      {L"C:", L"C:\\orbanel\\"},
      {L"D:\\myorbanel", L"D:\\myorbanel\\orbanel\\"},
  };
  // The product folder is added unless the path already ends in it, matched without regard to
  // case; myorbanel only ends with the word and still gets it. Each result uses backslashes and
  // ends with one.
  for (const auto& c : cases)
    EXPECT_EQ(ApplyProductFolderRule(c.typed), c.folder) << c.typed;
}

TEST(InstallPathCheckTest, ValidPaths) {
  const struct {
    const wchar_t* text;
    bool valid;
  } cases[] = {
      {L"C:\\", true},
      {L"C:", true},  // normalises to C:\ .
      {L"C:\\Program Files\\Corvane\\", true},
      {L"C:\\not\\there\\yet\\", true},  // only the drive has to exist
      {L"abc", false},
      {L"\\\\server\\share\\", false},
      {L"C:\\a|b\\", false},
      {L"C:\\a*b\\", false},
      {L"C:\\a?b\\", false},
      {L"C:\\a\"b\\", false},
      {L"C:\\a<b>\\", false},
      {L"C:\\a:b\\", false},
      {L"Q:\\", false},  // no such drive
      {L"", false},
  };
  // Validity needs an existing drive-letter root and no reserved character after it; UNC paths,
  // bare names and empty text fail.
  for (const auto& c : cases)
    EXPECT_EQ(IsValidInstallPath(NormalizeDirectoryPath(c.text)), c.valid) << c.text;
}

TEST(InstallPathCheckTest, ErrorsAndFreeSpaceText) {
  // An invalid path reports the invalid-path text whatever the space; a valid one needs at least
  // 30 megabytes, so 29.99 fails and 30 gives an empty error.
  EXPECT_EQ(InstallPathError(L"abc\\", 5000), kInvalidPathText);
  EXPECT_EQ(InstallPathError(L"C:\\x\\", 29.99), kNoSpaceText);
  EXPECT_EQ(InstallPathError(L"C:\\x\\", 30), L"");
  // Up to 1024 megabytes the text stays in M with two decimals; above that it divides by 1024, so
  // 1536 shows 1.50G.
  EXPECT_EQ(FormatFreeSpace(1024), L"可用空间：1024.00M");
  EXPECT_EQ(FormatFreeSpace(1536), L"可用空间：1.50G");
  EXPECT_EQ(FormatFreeSpace(12.345), L"可用空间：12.35M");
  EXPECT_GT(GetDiskFreeMegabytes(L"C:\\"), 0.0);
  EXPECT_GT(GetDiskFreeMegabytes(L"C:/windows/"), 0.0) << "either separator";
  // A drive without a separator, or text without a drive, yields zero.
  EXPECT_EQ(GetDiskFreeMegabytes(L"C:"), 0.0);
  EXPECT_EQ(GetDiskFreeMegabytes(L"abc"), 0.0);
}

}  // namespace
}  // namespace setup
