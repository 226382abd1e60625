// An ordered list of registry items in which values for the same root and key gather in one
// item: the registry list the installer writes and the deletion lists of both setup programs.
#ifndef SETUP_MAIN_REGISTRY_ITEM_LIST_H_
#define SETUP_MAIN_REGISTRY_ITEM_LIST_H_

#include <string>
#include <vector>

#include "setup/main/registry_item.h"

namespace setup {

class RegistryItemList {
 public:
  // A value to write: `data` is expanded with the path macros anywhere in it, `name` only at
  // its start. Joins the item with exactly this root and key (case-sensitive), else adds one.
  void AddValue(const std::wstring& root, const std::wstring& key, const std::wstring& data,
                const std::wstring& name);

  // A deletion: of the value `name` (macros expanded anywhere), or of the whole key when `name`
  // is empty. A whole-key deletion already listed for this root and key absorbs later ones.
  void AddDelete(const std::wstring& root, const std::wstring& key, const std::wstring& name);

  const std::vector<RegistryItem>& items() const { return items_; }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }

 private:
  RegistryItem* Find(const std::wstring& root, const std::wstring& key);

  std::vector<RegistryItem> items_;
};

}  // namespace setup

#endif  // SETUP_MAIN_REGISTRY_ITEM_LIST_H_
