// The installer's built-in lists: what an install deletes first (files of an earlier
// installation and old shortcuts), the registry values it writes last, the registry keys it
// deletes, and the shortcuts it makes. Paths are expanded with the path macros when a list is
// built, so the install folder must be set before. Built and used on the worker thread.
#ifndef SETUP_MAIN_INSTALL_LISTS_H_
#define SETUP_MAIN_INSTALL_LISTS_H_

#include <string>
#include <vector>

#include "setup/main/registry_item_list.h"

namespace setup {

// The product version written to the registry.
extern const wchar_t kProductVersion[];

class InstallLists {
 public:
  // The delete list, built on first use: with an earlier installation known, its 41 files and
  // folders first; then the 8 shortcut entries of the former and the current product name.
  size_t BuildDeleteList();
  const std::vector<std::wstring>& delete_list() const { return delete_list_; }

  // The registry list, built on first use: the product key, App Paths, the uninstall entry and
  // the URL protocol (five items).
  size_t BuildRegistryList();
  const RegistryItemList& registry_list() const { return registry_list_; }

  // Registry keys and values to delete after writing the registry list.
  RegistryItemList& registry_delete_list() { return registry_delete_list_; }

 private:
  std::vector<std::wstring> delete_list_;
  RegistryItemList registry_list_;
  RegistryItemList registry_delete_list_;
};

// The lists of this installer run.
InstallLists& GetInstallLists();

// Creates the start-menu folder and the four shortcuts (uninstall and start in the folder, one
// in the start menu, one on the desktop). A shortcut that cannot be saved does not stop the
// others; each is logged as an error. Returns the number that failed.
int CreateShortcuts();

}  // namespace setup

#endif  // SETUP_MAIN_INSTALL_LISTS_H_
