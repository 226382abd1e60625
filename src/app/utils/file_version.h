#ifndef APP_UTILS_FILE_VERSION_H_
#define APP_UTILS_FILE_VERSION_H_

#include <string>

// The four parts of a file's fixed version; false when the file has no version information.
bool GetFileVersion(const std::wstring& path, int& major, int& minor, int& build, int& revision);

// "a.b.c.d" of the system's ntdll.dll (zeros when unreadable); false only when the system folder
// cannot be named.
bool GetOsVersion(std::wstring& text);

// "a.b.c.d" of the module that holds the client's code (zeros when unreadable). Always true.
bool GetClientVersionString(std::wstring& text);

#endif  // APP_UTILS_FILE_VERSION_H_
