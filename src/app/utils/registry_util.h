#ifndef APP_UTILS_REGISTRY_UTIL_H_
#define APP_UTILS_REGISTRY_UTIL_H_

#include <string>

// Values of the current user's registry, as the settings window writes and removes its
// start-with-Windows entry. Keys are opened in the 32-bit view in every build, the view the
// shipped 32-bit client sees.

// Writes |value| as REG_SZ (with its terminating NUL) under HKEY_CURRENT_USER\|sub_key|, creating
// the key when it is missing. True when the value was written.
bool SetRegistryString(const std::wstring& sub_key, const std::wstring& value_name,
                       const std::wstring& value);

// Deletes the value. True only when the key opened and the value was deleted.
bool DeleteRegistryValue(const std::wstring& sub_key, const std::wstring& value_name);

#endif  // APP_UTILS_REGISTRY_UTIL_H_
