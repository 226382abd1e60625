/*
 * Maps root key names to predefined handles and reads a string value from a key under one of them.
 */
#include "setup/main/registry_root.h"

#include "base/win/scoped_reg_key.h"

namespace setup {

HKEY RegistryRootFromName(const std::wstring& name) {
  if (name == L"HKEY_CURRENT_USER")
    return HKEY_CURRENT_USER;
  if (name == L"HKEY_LOCAL_MACHINE")
    return HKEY_LOCAL_MACHINE;
  if (name == L"HKEY_CLASSES_ROOT")
    return HKEY_CLASSES_ROOT;
  return nullptr;
}

std::wstring RegQueryString(const std::wstring& root, const std::wstring& key,
                            const std::wstring& value_name) {
  // HKEY_CLASSES_ROOT is turned away here, though RegistryRootFromName knows it.
  if (root != L"HKEY_LOCAL_MACHINE" && root != L"HKEY_CURRENT_USER")
    return std::wstring();
  velt::ScopedRegKey opened;
  if (::RegOpenKeyExW(RegistryRootFromName(root), key.c_str(), 0, KEY_READ | velt::kRegistryView,
                      opened.Receive()) != ERROR_SUCCESS)
    return std::wstring();
  wchar_t buffer[260] = {};
  DWORD bytes = sizeof(buffer);
  // More than 520 bytes of data makes the query fail and gives empty text; when the stored data
  // has no NUL, the zeroed buffer and the returned byte count bound the text.
  if (::RegQueryValueExW(opened.Get(), value_name.c_str(), nullptr, nullptr,
                         reinterpret_cast<BYTE*>(buffer), &bytes) != ERROR_SUCCESS)
    return std::wstring();
  const size_t units = bytes / sizeof(wchar_t);
  size_t length = 0;
  while (length < units && buffer[length] != L'\0')
    ++length;
  return std::wstring(buffer, length);
}

}  // namespace setup
