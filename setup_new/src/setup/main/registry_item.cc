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
  if (values.empty()) {
    return remove &&
           ::RegDeleteKeyExW(root_key, key.c_str(), velt::kRegistryView, 0) == ERROR_SUCCESS;
  }
  velt::ScopedRegKey opened;
  if (::RegCreateKeyExW(root_key, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE | velt::kRegistryView, nullptr, opened.Receive(),
                        nullptr) != ERROR_SUCCESS)
    return false;
  for (const RegistryValue& value : values) {
    if (remove) {
      ::RegDeleteValueW(opened.Get(), value.first.c_str());
    } else {
      const DWORD bytes = static_cast<DWORD>((value.first.size() + 1) * sizeof(wchar_t));
      ::RegSetValueExW(opened.Get(), value.second.c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(value.first.c_str()), bytes);
    }
  }
  return true;
}

}  // namespace setup
