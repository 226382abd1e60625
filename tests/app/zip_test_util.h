#ifndef TESTS_APP_ZIP_TEST_UTIL_H_
#define TESTS_APP_ZIP_TEST_UTIL_H_

// unzip.h first: it brings the zlib macros that iowin32.h uses.
#include <unzip.h>
#include <iowin32.h>

#include <string>
#include <utility>
#include <vector>

namespace app_test {

// The members of a ZIP archive in stored order, each with its unpacked bytes; empty when the
// archive cannot be opened.
inline std::vector<std::pair<std::string, std::string>> ReadZipMembers(const std::wstring& path) {
  std::vector<std::pair<std::string, std::string>> members;
  zlib_filefunc64_def functions = {};
  fill_win32_filefunc64W(&functions);
  unzFile zip = unzOpen2_64(path.c_str(), &functions);
  if (!zip)
    return members;
  for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
    char name[256] = {};
    unz_file_info64 info = {};
    unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0);
    std::string bytes(static_cast<size_t>(info.uncompressed_size), '\0');
    if (unzOpenCurrentFile(zip) == UNZ_OK) {
      if (!bytes.empty())
        unzReadCurrentFile(zip, &bytes[0], static_cast<unsigned>(bytes.size()));
      unzCloseCurrentFile(zip);
    }
    members.emplace_back(name, bytes);
  }
  unzClose(zip);
  return members;
}

}  // namespace app_test

#endif  // TESTS_APP_ZIP_TEST_UTIL_H_
