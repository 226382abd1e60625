// What the uninstaller removes: one path list at a time (0 shortcuts, 1 install folder, 2 user
// data), each entry deleted with DeletePathRecursive, and the registry list of deletions. Built
// and used on the uninstaller's worker thread.
#ifndef UNINSTALL_UNINSTALL_LIST_H_
#define UNINSTALL_UNINSTALL_LIST_H_

#include <string>
#include <vector>

#include "setup/main/registry_item_list.h"

namespace setup {

enum UninstallListId {
  kUninstallShortcuts = 0,
  kUninstallInstallFolder = 1,
  kUninstallUserData = 2,
};

class UninstallLists {
 public:
  // The number of entries of list `id`, building it (with the install folder valid now) when
  // another list or none is held. Unknown identifiers give an empty list; so does the user-data
  // list on a system without a local application-data folder (its entries would name a folder
  // at the drive's root).
  int BuildUninstallPathList(int id);

  // Deletes entry `index` of the list held; false when there is no such entry.
  bool DeleteUninstallPathEntry(int index) const;

  const std::vector<std::wstring>& path_list() const { return paths_; }

  // The registry deletions, built on first use: the client's start-with-Windows values, the
  // uninstall entry, App Paths, the product key, and the URL protocol key (sub-keys first).
  int BuildUninstallRegistryList();
  const RegistryItemList& registry_list() const { return registry_; }

 private:
  int list_id_ = -1;
  std::vector<std::wstring> paths_;
  RegistryItemList registry_;
};

// The lists of this uninstaller run.
UninstallLists& GetUninstallLists();

}  // namespace setup

#endif  // UNINSTALL_UNINSTALL_LIST_H_
