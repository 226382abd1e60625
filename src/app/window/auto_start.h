#ifndef APP_WINDOW_AUTO_START_H_
#define APP_WINDOW_AUTO_START_H_

#include <string>

// The client's start with Windows: the value "Corvane" of the current user's Run key, holding
// the quoted path of this program's "tessaly.exe".
inline constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kRunValueName[] = L"Corvane";

// '"' + the running executable's folder + "tessaly.exe" + '"'.
std::wstring ExpectedAutoStartData();

// True only when the value exists and is exactly the expected text (a value written by another
// installation, with another path, counts as off).
bool IsAutoStartEnabled();

// Writes or deletes the value; true when the registry now agrees.
bool SetAutoStart(bool enabled);

#endif  // APP_WINDOW_AUTO_START_H_
