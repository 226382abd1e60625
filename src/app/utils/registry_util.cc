/*
 * Writes and deletes string values under HKEY_CURRENT_USER, opening each key with full access plus
 * the velt::kRegistryView flag; ScopedRegKey holds the handle for the length of one call.
 */
#include "app/utils/registry_util.h"

#include <windows.h>

#include "base/win/scoped_reg_key.h"

namespace {

constexpr REGSAM kAccess = KEY_ALL_ACCESS | velt::kRegistryView;

bool OpenKey(const std::wstring& sub_key, velt::ScopedRegKey& key) {
  return ::RegOpenKeyExW(HKEY_CURRENT_USER, sub_key.c_str(), 0, kAccess, key.Receive()) ==
         ERROR_SUCCESS;
}

bool CreateKey(const std::wstring& sub_key, velt::ScopedRegKey& key) {
  return ::RegCreateKeyExW(HKEY_CURRENT_USER, sub_key.c_str(), 0, nullptr, 0, kAccess, nullptr,
                           key.Receive(), nullptr) == ERROR_SUCCESS;
}

}  // namespace

bool SetRegistryString(const std::wstring& sub_key, const std::wstring& value_name,
                       const std::wstring& value) {
  velt::ScopedRegKey key;
  // An existing key is opened; only when that fails is it created, so a missing key path is made
  // on the first write.
  if (!OpenKey(sub_key, key) && !CreateKey(sub_key, key))
    return false;
  // The size in bytes counts the terminating NUL: "abc" gives 4 characters, 8 bytes.
  const DWORD size = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  return ::RegSetValueExW(key.Get(), value_name.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(value.c_str()), size) == ERROR_SUCCESS;
}

bool DeleteRegistryValue(const std::wstring& sub_key, const std::wstring& value_name) {
  velt::ScopedRegKey key;
  // A missing key gives false without creating it.
  return OpenKey(sub_key, key) && ::RegDeleteValueW(key.Get(), value_name.c_str()) == ERROR_SUCCESS;
}
