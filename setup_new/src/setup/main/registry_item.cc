/*
 * Carries out one RegistryItem against the root named by its text. With no values it deletes the
 * key; with remove set it deletes the listed values from an existing key; otherwise it creates or
 * opens the key and writes each value as a string.
 */
#include "setup/main/registry_item.h"

#include <windows.h>

#include "base/win/scoped_reg_key.h"
#include "setup/main/registry_root.h"

namespace setup {

bool RegistryItem::Apply() const {
  if (root.empty() || key.empty())
    return false;
  const HKEY root_key = RegistryRootFromName(root);
  if (!root_key)
    return false;
  // No values and no removal leaves nothing to do, and that is reported as failure.
  if (values.empty()) {
    if (!remove)
      return false;
    const LSTATUS deleted = ::RegDeleteKeyExW(root_key, key.c_str(), velt::kRegistryView, 0);
    return deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND;  // absent: deleted
  }
  velt::ScopedRegKey opened;
  if (remove) {
    // Values are deleted from the key as it is; a key that is not there has none to delete, and
    // is not created for it.
    const LSTATUS status = ::RegOpenKeyExW(root_key, key.c_str(), 0,
                                           KEY_SET_VALUE | velt::kRegistryView, opened.Receive());
    if (status == ERROR_FILE_NOT_FOUND)
      return true;
    if (status != ERROR_SUCCESS)
      return false;
    for (const RegistryValue& value : values)
      ::RegDeleteValueW(opened.Get(), value.first.c_str());
    return true;
  }
  // Opens the key when it exists, otherwise creates it.
  if (::RegCreateKeyExW(root_key, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE | velt::kRegistryView, nullptr, opened.Receive(),
                        nullptr) != ERROR_SUCCESS)
    return false;
  for (const RegistryValue& value : values) {
    // The byte count includes the terminating NUL: data "abc" gives 4 units, 8 bytes.
    const DWORD bytes = static_cast<DWORD>((value.first.size() + 1) * sizeof(wchar_t));
    ::RegSetValueExW(opened.Get(), value.second.c_str(), 0, REG_SZ,
                     reinterpret_cast<const BYTE*>(value.first.c_str()), bytes);
  }
  return true;
}

}  // namespace setup
