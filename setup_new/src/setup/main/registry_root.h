// Registry root keys named as text in the setup programs' lists.
#ifndef SETUP_MAIN_REGISTRY_ROOT_H_
#define SETUP_MAIN_REGISTRY_ROOT_H_

#include <windows.h>

#include <string>

namespace setup {

// "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE" or "HKEY_CLASSES_ROOT" (exact, case-sensitive); null
// for any other name.
HKEY RegistryRootFromName(const std::wstring& name);

// The string data of a value of HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER (any other root gives
// an empty text), read in the 32-bit view. Empty when the key or value is missing or the data
// does not fit in 260 UTF-16 units; the text ends at its first NUL or at the stored length.
std::wstring RegQueryString(const std::wstring& root, const std::wstring& key,
                            const std::wstring& value_name);

}  // namespace setup

#endif  // SETUP_MAIN_REGISTRY_ROOT_H_
