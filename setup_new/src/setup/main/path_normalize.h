// The two path normalisers of the setup programs. Pure functions over UTF-16 paths.
#ifndef SETUP_MAIN_PATH_NORMALIZE_H_
#define SETUP_MAIN_PATH_NORMALIZE_H_

#include <string>

namespace setup {

// Every "/" becomes "\" and every run of backslashes one backslash (a leading "\\" of a network
// path too). An empty path stays empty.
std::wstring NormalizeSeparators(const std::wstring& path);

// A folder path ending with exactly one backslash ("C:/a" and "C:\a\" both give "C:\a\"). An
// empty path stays empty.
std::wstring NormalizeDirectoryPath(const std::wstring& path);

}  // namespace setup

#endif  // SETUP_MAIN_PATH_NORMALIZE_H_
