#ifndef APP_UTILS_FILE_VERSION_PLACEHOLDER_H_
#define APP_UTILS_FILE_VERSION_PLACEHOLDER_H_

// PLACEHOLDER for the client program's "file_version.h" (the version text of the client's own
// module). The merge with the client program replaces this file.
#include <string>

inline bool GetClientVersionString(std::wstring& text) {
  text = L"0.0.0.0";
  return true;
}

#endif  // APP_UTILS_FILE_VERSION_PLACEHOLDER_H_
