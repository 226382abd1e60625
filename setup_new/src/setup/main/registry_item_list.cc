/*
 * Collects registry writes and deletions in insertion order, merging entries with the same root
 * and key into one RegistryItem found by a linear, case-sensitive search. An item with no values
 * stands for deleting its whole key.
 */
#include "setup/main/registry_item_list.h"

#include "setup/main/install_paths.h"

namespace setup {

RegistryItem* RegistryItemList::Find(const std::wstring& root, const std::wstring& key) {
  for (RegistryItem& item : items_) {
    if (item.root == root && item.key == key)
      return &item;
  }
  return nullptr;
}

void RegistryItemList::AddValue(const std::wstring& root, const std::wstring& key,
                                const std::wstring& data, const std::wstring& name) {
  RegistryValue value{ExpandPathMacros(data, true), ExpandPathMacros(name, false)};
  if (RegistryItem* item = Find(root, key)) {
    item->values.push_back(std::move(value));
    return;
  }
  items_.push_back(RegistryItem{root, key, {std::move(value)}, false});
}

void RegistryItemList::AddDelete(const std::wstring& root, const std::wstring& key,
                                 const std::wstring& name) {
  const std::wstring expanded = ExpandPathMacros(name, true);
  if (RegistryItem* item = Find(root, key)) {
    // An existing item without values is a whole-key deletion, so later value deletions for it are
    // dropped and it stays empty.
    if (!item->values.empty())
      item->values.push_back(RegistryValue{expanded, std::wstring()});
    return;
  }
  RegistryItem item{root, key, {}, true};
  if (!expanded.empty())
    item.values.push_back(RegistryValue{expanded, std::wstring()});
  items_.push_back(std::move(item));
}

}  // namespace setup
