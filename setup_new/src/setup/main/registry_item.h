// One registry key of the setup programs' lists and what to do with it: write string values,
// delete values, or delete the whole key. Keys are opened in the 32-bit view. Any thread.
#ifndef SETUP_MAIN_REGISTRY_ITEM_H_
#define SETUP_MAIN_REGISTRY_ITEM_H_

#include <string>
#include <vector>

namespace setup {

// For a value to write: {data, name} ("" names the key's default value). For a value to delete:
// {name, ""}.
struct RegistryValue {
  std::wstring first;
  std::wstring second;
};

struct RegistryItem {
  std::wstring root;  // "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE" or "HKEY_CLASSES_ROOT"
  std::wstring key;
  std::vector<RegistryValue> values;
  bool remove = false;  // delete the values, or the whole key when there are none

  // Writes (REG_SZ) or deletes the values, or deletes the key (only when it has no sub-keys).
  // True when the key could be opened or created, or the whole-key deletion succeeded; the
  // results of the single values are not looked at. A deletion of a key or of values whose key
  // is absent succeeds: what is not there counts as deleted (and no key is created for it).
  bool Apply() const;
};

}  // namespace setup

#endif  // SETUP_MAIN_REGISTRY_ITEM_H_
