#ifndef APP_UTILS_PLAIN_FILE_NAME_H_
#define APP_UTILS_PLAIN_FILE_NAME_H_

#include <string>

// Names that come from outside (the page, the dump list) and are joined to one of our folders
// must not be able to leave it or name a device. A plain file name is 1 to kMaxPlainFileName
// characters of ASCII letters, digits, '.', '_' and '-', and holds no "..".
inline constexpr size_t kMaxPlainFileName = 128;

bool IsPlainFileName(const std::string& name);
bool IsPlainFileName(const std::wstring& name);

#endif  // APP_UTILS_PLAIN_FILE_NAME_H_
