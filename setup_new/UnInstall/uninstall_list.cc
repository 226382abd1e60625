/*
 * Defines what the uninstaller removes, as static tables of macro paths and registry deletions.
 * UninstallLists holds one path list at a time, keyed by id, and expands macros when it builds a
 * list. A caller therefore sets the install folder, builds a list, then deletes its entries by
 * index. The registry list is built once and kept. GetUninstallLists hands out a single instance
 * for the whole run.
 */
#include "UnInstall/uninstall_list.h"

#include "setup/main/delete_path.h"
#include "setup/main/install_paths.h"

namespace setup {

namespace {

// Each "*.*" pattern comes before its folder entry, so the folder's contents are deleted before
// the folder itself.
const wchar_t* const kShortcutEntries[] = {
    L"$STARTMENU/CorvaneTessaly\\*.*",
    L"$STARTMENU/CorvaneTessaly\\",
    L"$STARTMENU/CorvaneTessaly.lnk",
    L"$DESKTOP/CorvaneTessaly.lnk",
};

// Files of this and earlier versions; deleting one that is missing is harmless.
const wchar_t* const kInstalledFiles[] = {
    L"UnInstall.exe", L"tessaly.exe", L"cef.pak", L"cef_100_percent.pak",
    L"cef_200_percent.pak", L"cef_extensions.pak", L"d3dcompiler_43.dll",
    L"d3dcompiler_47.dll", L"devtools_resources.pak", L"icudtl.dat", L"libcef.dll",
    L"chrome_elf.dll", L"directui_license.txt", L"skinui_license.txt", L"libEGL.dll",
    L"libGLESv2.dll", L"natives_blob.bin", L"pdf.dll", L"snapshot_blob.bin",
    L"widevinecdmadapter.dll", L"pepflashplayer.dll", L"wow_helper.exe", L"debug.log",
    L"libvarn.dll", L"libweft.dll", L"dbghelp.dll", L"msvcp100.dll", L"msvcr100.dll",
    L"libx264-142.dll", L"libx264-148.dll", L"Telsdk.dll", L"Telmedia.dll", L"voip_config.xml",
};

// Each is expanded into a contents pattern and a folder entry by AddInstallFolderEntries.
const wchar_t* const kInstalledFolders[] = {L"locales", L"lang", L"res", L"themes"};

const wchar_t* const kUserDataEntries[] = {
    L"$LOCALAPPDATA/\\Corvane\\Tessaly\\*.*",
    L"$LOCALAPPDATA/\\Corvane\\Tessaly\\",
};

struct RegistryDeletion {
  const wchar_t* root;
  const wchar_t* key;
  const wchar_t* value;  // empty: the whole key
};

const wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// Nine deletions, applied in table order.
const RegistryDeletion kRegistryDeletions[] = {
    // The client's start-with-Windows value is "Corvane"; "Tessaly" is the older name.
    {L"HKEY_CURRENT_USER", kRunKey, L"Tessaly"},
    {L"HKEY_CURRENT_USER", kRunKey, L"Corvane"},
    {L"HKEY_LOCAL_MACHINE",
     L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\CorvaneTessaly", L""},
    {L"HKEY_LOCAL_MACHINE",
     L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\tessaly.exe", L""},
    {L"HKEY_LOCAL_MACHINE", L"Software\\Corvane\\Tessaly", L""},
    // The URL protocol: a key with sub-keys is not deleted, so the deepest goes first.
    {L"HKEY_CLASSES_ROOT", L"CorvaneTessalyProtocol\\Shell\\Open\\Command", L""},
    {L"HKEY_CLASSES_ROOT", L"CorvaneTessalyProtocol\\Shell\\Open", L""},
    {L"HKEY_CLASSES_ROOT", L"CorvaneTessalyProtocol\\Shell", L""},
    {L"HKEY_CLASSES_ROOT", L"CorvaneTessalyProtocol", L""},
};

// Macros are expanded at build time, so a list already held keeps the folder that was current when
// it was built.
void AppendExpanded(std::vector<std::wstring>& list, const std::wstring& entry) {
  list.push_back(ExpandPathMacros(entry, false));
}

// Adds 33 files, then the contents and the folder for each of the 4 subfolders, then the install
// folder last: 42 entries.
void AddInstallFolderEntries(std::vector<std::wstring>& list) {
  for (const wchar_t* file : kInstalledFiles)
    AppendExpanded(list, std::wstring(L"$INSTDIR/") + file);
  for (const wchar_t* folder : kInstalledFolders) {
    const std::wstring base = std::wstring(L"$INSTDIR/") + folder;
    AppendExpanded(list, base + L"\\*.*");
    AppendExpanded(list, base + L"\\");
  }
  AppendExpanded(list, L"$INSTDIR/");
}

}  // namespace

int UninstallLists::BuildUninstallPathList(int id) {
  // A different id drops the held list, so only one list exists at a time.
  if (id != list_id_) {
    paths_.clear();
    list_id_ = id;
  }
  // For example, BuildUninstallPathList(1) called twice returns 42 both times and expands only
  // once. A list that came out empty is built again on every call.
  if (!paths_.empty())
    return static_cast<int>(paths_.size());
  switch (id) {
    case kUninstallShortcuts:
      for (const wchar_t* entry : kShortcutEntries)
        AppendExpanded(paths_, entry);
      break;
    case kUninstallInstallFolder:
      AddInstallFolderEntries(paths_);
      break;
    case kUninstallUserData:
      // Without a local application-data folder the entries would expand to paths at a drive's
      // root, so the list stays empty.
      if (!GetLocalAppDataDirCached().empty()) {
        for (const wchar_t* entry : kUserDataEntries)
          AppendExpanded(paths_, entry);
      }
      break;
    default:
      break;
  }
  return static_cast<int>(paths_.size());
}

bool UninstallLists::DeleteUninstallPathEntry(int index) const {
  // Covers negative indexes and indexes past the end, including any index when no list is held.
  if (index < 0 || static_cast<size_t>(index) >= paths_.size())
    return false;
  return DeletePathRecursive(paths_[index]);
}

int UninstallLists::BuildUninstallRegistryList() {
  // Filled only when empty, so repeated calls do not add the deletions twice.
  if (registry_.empty()) {
    for (const RegistryDeletion& deletion : kRegistryDeletions)
      registry_.AddDelete(deletion.root, deletion.key, deletion.value);
  }
  return static_cast<int>(registry_.size());
}

UninstallLists& GetUninstallLists() {
  // Function-local static initialisation runs exactly once, even if the first calls come from
  // several threads.
  static UninstallLists* lists = new UninstallLists;  // lives until the process ends
  return *lists;
}

}  // namespace setup
