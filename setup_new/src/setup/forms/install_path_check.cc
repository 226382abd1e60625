/*
 * Checks a chosen install folder: adds the product subfolder, tests the path's form and its drive,
 * measures the drive's free space and picks the error text shown for the folder.
 */
#include "setup/forms/install_path_check.h"

#include <windows.h>

#include <cwchar>

#include "base/util/string_util.h"
#include "setup/main/path_normalize.h"

namespace setup {

const wchar_t kInvalidPathText[] = L"安装路径不合法！";
const wchar_t kNoSpaceText[] = L"磁盘空间不足！";

namespace {

const wchar_t kProductFolder[] = L"\\orbanel\\";
constexpr size_t kProductFolderLength = 9;

}  // namespace

std::wstring ApplyProductFolderRule(const std::wstring& folder) {
  const std::wstring text = NormalizeDirectoryPath(folder);
  // The last nine characters are compared in lower case, so "D:\ORBANEL\" is kept as it is.
  if (text.size() > kProductFolderLength &&
      velt::ToLowerW(text.substr(text.size() - kProductFolderLength)) == kProductFolder)
    return text;
  return NormalizeDirectoryPath(text + kProductFolder);
}

bool IsValidInstallPath(const std::wstring& folder) {
  if (folder.size() <= 2 || folder.find(L':') == std::wstring::npos)
    return false;
  // The first three characters, such as "C:\", must name an existing folder.
  const DWORD attributes = ::GetFileAttributesW(folder.substr(0, 3).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return false;
  // The search starts after the drive root, so a second ":" anywhere later fails.
  return folder.find_first_of(L":*?\"<>|", 3) == std::wstring::npos;
}

double GetDiskFreeMegabytes(const std::wstring& path) {
  std::wstring text = path;
  for (wchar_t& c : text) {
    if (c == L'\\')
      c = L'/';
  }
  if (text.size() < 3 || text.compare(1, 2, L":/") != 0)
    return 0;
  DWORD sectors_per_cluster = 0, bytes_per_sector = 0, free_clusters = 0, clusters = 0;
  if (!::GetDiskFreeSpaceW(text.substr(0, 3).c_str(), &sectors_per_cluster, &bytes_per_sector,
                           &free_clusters, &clusters))
    return 0;
  const double cluster_bytes = static_cast<double>(sectors_per_cluster * bytes_per_sector);
  // Example: 8 sectors of 512 bytes make 4096-byte clusters, 1/256 MiB each; 25600 free clusters
  // give 100 MiB.
  return cluster_bytes / (1024.0 * 1024.0) * free_clusters;
}

std::wstring FormatFreeSpace(double megabytes) {
  wchar_t text[64];
  // Strictly above: 1024 MiB keeps the M form as 1024.00, while 2048 MiB shows as 2.00 with G.
  if (megabytes > 1024)
    std::swprintf(text, 64, L"可用空间：%.2fG", megabytes / 1024);
  else
    std::swprintf(text, 64, L"可用空间：%.2fM", megabytes);
  return text;
}

std::wstring InstallPathError(const std::wstring& folder, double free_megabytes) {
  // The path form is checked first, so a bad path reports that even when space is also short.
  if (!IsValidInstallPath(folder))
    return kInvalidPathText;
  if (free_megabytes < kRequiredMegabytes)
    return kNoSpaceText;
  return std::wstring();
}

}  // namespace setup
