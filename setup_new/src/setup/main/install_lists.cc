/*
 * Holds the fixed tables behind the installer's lists and turns them into lists on demand.
 * BuildDeleteList expands the earlier installation's files and folders with $PREINSTDIR/ and the
 * old shortcuts with the start-menu and desktop macros. BuildRegistryList copies the registry rows
 * unexpanded into a RegistryItemList, and CreateShortcuts expands each row's link and target when
 * it runs. Each builder fills its list once and later only reports its size.
 */
#include "setup/main/install_lists.h"

#include <windows.h>

#include "base/log/log.h"
#include "setup/main/install_paths.h"
#include "setup/main/shell_link.h"

// The maker's company name in the uninstall entry is a build setting.
#ifndef TESSALY_PUBLISHER_NAME
#define TESSALY_PUBLISHER_NAME "Corvane"
#endif

namespace setup {

// Written twice, as the product key's version and as the uninstall entry's DisplayVersion.
const wchar_t kProductVersion[] = L"1.4.1.0";

namespace {

// Files an earlier installation may have left in its folder.
const wchar_t* const kPreviousFiles[] = {
    L"UnInstall.exe", L"tessaly.exe", L"cef.pak", L"cef_100_percent.pak",
    L"cef_200_percent.pak", L"cef_extensions.pak", L"d3dcompiler_43.dll",
    L"d3dcompiler_47.dll", L"devtools_resources.pak", L"icudtl.dat", L"libcef.dll",
    L"chrome_elf.dll", L"directui_license.txt", L"skinui_license.txt", L"libEGL.dll",
    L"libGLESv2.dll", L"natives_blob.bin", L"snapshot_blob.bin", L"widevinecdmadapter.dll",
    L"pepflashplayer.dll", L"wow_helper.exe", L"debug.log", L"libvarn.dll", L"libweft.dll",
    L"dbghelp.dll", L"version", L"msvcp100.dll", L"msvcr100.dll", L"Telsdk.dll",
    L"Telmedia.dll", L"libx264-142.dll", L"libx264-148.dll", L"voip_config.xml",
};

// Each folder becomes two delete entries: its contents, then the emptied folder.
const wchar_t* const kPreviousFolders[] = {L"locales", L"lang", L"res", L"themes"};

// Shortcuts under the product's former name, then under the current one.
const wchar_t* const kOldShortcuts[] = {
    L"$STARTMENU/Tessaly\u4E91\u5BA2\u670D\\*.*", L"$STARTMENU/Tessaly\u4E91\u5BA2\u670D\\",
    L"$STARTMENU/Tessaly\u4E91\u5BA2\u670D.lnk",  L"$DESKTOP/Tessaly\u4E91\u5BA2\u670D.lnk",
    L"$STARTMENU/CorvaneTessaly\\*.*",            L"$STARTMENU/CorvaneTessaly\\",
    L"$STARTMENU/CorvaneTessaly.lnk",             L"$DESKTOP/CorvaneTessaly.lnk",
};

// One value to write: the root key by name, the key path, the value name (empty for the key's
// default value) and data that may hold path macros.
struct RegistryRow {
  const wchar_t* root;
  const wchar_t* key;
  const wchar_t* name;
  const wchar_t* data;
};

const wchar_t kUninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\CorvaneTessaly";
// The installed client with the link text as its one argument.
const wchar_t kProtocolCommand[] = L"\"$INSTDIR/tessaly.exe\" \"%1\"";

// Windows replaces the "%1" of kProtocolCommand with the link text when the protocol is used. The
// Publisher row's L"" prefix makes the narrow build setting join it as one wide literal.
const RegistryRow kRegistryRows[] = {
    {L"HKEY_LOCAL_MACHINE", L"Software\\Corvane\\Tessaly", L"version", kProductVersion},
    {L"HKEY_LOCAL_MACHINE", L"Software\\Corvane\\Tessaly", L"install_dir", L"$INSTDIR/"},
    {L"HKEY_LOCAL_MACHINE",
     L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\tessaly.exe", L"",
     L"$INSTDIR/tessaly.exe"},
    {L"HKEY_LOCAL_MACHINE", kUninstallKey, L"DisplayName", L"CorvaneTessaly"},
    // Quoted: the default folder has blanks, and Windows runs the value as a command line.
    {L"HKEY_LOCAL_MACHINE", kUninstallKey, L"UninstallString", L"\"$INSTDIR/uninstall.exe\""},
    {L"HKEY_LOCAL_MACHINE", kUninstallKey, L"DisplayIcon", L"$INSTDIR/tessaly.exe"},
    {L"HKEY_LOCAL_MACHINE", kUninstallKey, L"DisplayVersion", kProductVersion},
    {L"HKEY_LOCAL_MACHINE", kUninstallKey, L"Publisher", L"" TESSALY_PUBLISHER_NAME},
    {L"HKEY_CLASSES_ROOT", L"CorvaneTessalyProtocol", L"URL Protocol", kProtocolCommand},
    {L"HKEY_CLASSES_ROOT", L"CorvaneTessalyProtocol\\Shell\\Open\\Command", L"",
     kProtocolCommand},
};

struct ShortcutRow {
  const wchar_t* link;
  const wchar_t* target;
};

const ShortcutRow kShortcuts[] = {
    {L"$STARTMENU/CorvaneTessaly\\\u5378\u8F7DCorvaneTessaly.lnk", L"$INSTDIR/uninstall.exe"},
    {L"$STARTMENU/CorvaneTessaly\\\u542F\u52A8CorvaneTessaly.lnk", L"$INSTDIR/tessaly.exe"},
    {L"$STARTMENU/CorvaneTessaly.lnk", L"$INSTDIR/tessaly.exe"},
    {L"$DESKTOP/CorvaneTessaly.lnk", L"$INSTDIR/tessaly.exe"},
};

}  // namespace

size_t InstallLists::BuildDeleteList() {
  // Once built the list is never empty, because the shortcut entries are always added, so later
  // calls return the same list without adding anything twice.
  if (!delete_list_.empty())
    return delete_list_.size();
  const std::wstring previous = LoadPreviousInstallDir();
  // Without an earlier installation only the shortcut entries are listed; with one at C:\Old\,
  // "$PREINSTDIR/debug.log" expands to C:\Old\debug.log.
  if (!previous.empty()) {
    for (const wchar_t* file : kPreviousFiles)
      delete_list_.push_back(ExpandPathMacros(std::wstring(L"$PREINSTDIR/") + file, false));
    for (const wchar_t* folder : kPreviousFolders) {
      const std::wstring base = std::wstring(L"$PREINSTDIR/") + folder;
      // The contents come before the folder itself, because a "X\" entry removes X only when it is
      // already empty.
      delete_list_.push_back(ExpandPathMacros(base + L"\\*.*", false));
      delete_list_.push_back(ExpandPathMacros(base + L"\\", false));
    }
  }
  for (const wchar_t* entry : kOldShortcuts)
    delete_list_.push_back(ExpandPathMacros(entry, false));
  return delete_list_.size();
}

size_t InstallLists::BuildRegistryList() {
  if (registry_list_.empty()) {
    // AddValue takes the data before the value name, the reverse of the row's field order.
    for (const RegistryRow& row : kRegistryRows)
      registry_list_.AddValue(row.root, row.key, row.data, row.name);
  }
  return registry_list_.size();
}

InstallLists& GetInstallLists() {
  // Allocated once and never deleted, so no destructor runs at process exit.
  static InstallLists* lists = new InstallLists;  // lives until the process ends
  return *lists;
}

// The start-menu folder is created first because two of the links go inside it; its result is not
// checked, so a folder that already exists is fine and any other failure shows up only as failed
// links.
int CreateShortcuts() {
  ::CreateDirectoryW(ExpandPathMacros(L"$STARTMENU/CorvaneTessaly", false).c_str(), nullptr);
  int failed = 0;
  for (const ShortcutRow& row : kShortcuts) {
    const std::wstring target = ExpandPathMacros(row.target, false);
    const std::wstring link = ExpandPathMacros(row.link, false);
    // A missing shortcut does not stop the install, but support must be able to see why the
    // user has no icon to start the client from.
    if (!CreateShellLink(target, link, target)) {
      VLOGW(LV_ERR, L"shortcut failed %s", link.c_str());
      ++failed;
    }
  }
  return failed;
}

}  // namespace setup
