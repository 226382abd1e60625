#ifndef SETUP_FORMS_INSTALL_PATH_CHECK_H_
#define SETUP_FORMS_INSTALL_PATH_CHECK_H_

#include <string>

namespace setup {

// The folder the product goes into: |folder| itself when it already ends in "\orbanel\" (any
// case), otherwise |folder| + "orbanel\"; the result is a normalised folder path.
std::wstring ApplyProductFolderRule(const std::wstring& folder);

// A normalised folder text is an install path when it names a drive folder that exists
// ("X:\..."), and the rest holds none of : * ? " < > |.
bool IsValidInstallPath(const std::wstring& folder);

// Free space of the path's drive in MiB; 0 when the path names no drive or the call fails.
double GetDiskFreeMegabytes(const std::wstring& path);

// "可用空间：%.2fG" above 1024 MiB, else "可用空间：%.2fM".
std::wstring FormatFreeSpace(double megabytes);

// The error text for a folder, or empty when it can take the install (30 MiB free needed).
std::wstring InstallPathError(const std::wstring& folder, double free_megabytes);

extern const wchar_t kInvalidPathText[];  // "安装路径不合法！"
extern const wchar_t kNoSpaceText[];      // "磁盘空间不足！"
constexpr double kRequiredMegabytes = 30.0;

}  // namespace setup

#endif  // SETUP_FORMS_INSTALL_PATH_CHECK_H_
