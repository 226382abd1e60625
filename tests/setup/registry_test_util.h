// Reading and removing test keys in a named registry view.
#ifndef TESTS_SETUP_REGISTRY_TEST_UTIL_H_
#define TESTS_SETUP_REGISTRY_TEST_UTIL_H_

#include <windows.h>

#include <string>

namespace test_util {

// True and the REG_SZ data in `data` when the value exists in that view.
inline bool ReadRegString(HKEY root, const std::wstring& key, const std::wstring& name,
                          REGSAM view, std::wstring* data) {
  HKEY opened = nullptr;
  if (::RegOpenKeyExW(root, key.c_str(), 0, KEY_READ | view, &opened) != ERROR_SUCCESS)
    return false;
  wchar_t buffer[1024] = {};
  DWORD bytes = sizeof(buffer) - sizeof(wchar_t);
  DWORD type = 0;
  const LONG result = ::RegQueryValueExW(opened, name.c_str(), nullptr, &type,
                                         reinterpret_cast<BYTE*>(buffer), &bytes);
  ::RegCloseKey(opened);
  if (result != ERROR_SUCCESS || type != REG_SZ)
    return false;
  if (data)
    *data = buffer;
  return true;
}

inline bool RegKeyExists(HKEY root, const std::wstring& key, REGSAM view) {
  HKEY opened = nullptr;
  if (::RegOpenKeyExW(root, key.c_str(), 0, KEY_READ | view, &opened) != ERROR_SUCCESS)
    return false;
  ::RegCloseKey(opened);
  return true;
}

// Removes a key with everything below it, in both views.
inline void RemoveRegTree(HKEY root, const std::wstring& key) {
  for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(root, key.c_str(), 0, KEY_ALL_ACCESS | view, &opened) == ERROR_SUCCESS) {
      ::RegDeleteTreeW(opened, nullptr);
      ::RegCloseKey(opened);
    }
    ::RegDeleteKeyExW(root, key.c_str(), view, 0);
  }
}

}  // namespace test_util

#endif  // TESTS_SETUP_REGISTRY_TEST_UTIL_H_
