// Registers the client's URL protocol for a program folder exactly as the installer does: the
// installer's own registry list, built for that folder, and its items under HKEY_CLASSES_ROOT
// applied (the installer's other keys are left alone). "--remove" deletes them again.
//
// The installer writes in the 32-bit view. Windows shares a protocol's key under
// HKEY_CLASSES_ROOT between both views, so a 64-bit browser or shell finds it too; Wine keeps
// the views apart, so the same values are also written in the 64-bit view here, for Wine's
// 64-bit shell. Exit code 0 when every item was applied.
#include <windows.h>

#include <string>

#include "setup/main/install_lists.h"
#include "setup/main/install_paths.h"
#include "setup/main/registry_item.h"

namespace {

bool WriteIn64BitView(const setup::RegistryItem& item) {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_CLASSES_ROOT, item.key.c_str(), 0, nullptr, 0,
                        KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  bool ok = true;
  for (const setup::RegistryValue& value : item.values) {
    const std::wstring& data = value.first;
    ok = ::RegSetValueExW(key, value.second.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(data.c_str()),
                          static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))) ==
             ERROR_SUCCESS &&
         ok;
  }
  ::RegCloseKey(key);
  return ok;
}

// The protocol's keys, the deepest first, in both views.
void RemoveProtocol() {
  const wchar_t* const keys[] = {L"CorvaneTessalyProtocol\\Shell\\Open\\Command",
                                 L"CorvaneTessalyProtocol\\Shell\\Open",
                                 L"CorvaneTessalyProtocol\\Shell", L"CorvaneTessalyProtocol"};
  for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
    for (const wchar_t* key : keys)
      ::RegDeleteKeyExW(HKEY_CLASSES_ROOT, key, view, 0);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  const std::wstring arg = argv[1];
  if (arg == L"--remove") {
    RemoveProtocol();
    return 0;
  }
  setup::SetInstallDir(arg);
  setup::InstallLists lists;
  lists.BuildRegistryList();
  int failed = 0;
  for (const setup::RegistryItem& item : lists.registry_list().items()) {
    if (item.root != L"HKEY_CLASSES_ROOT") continue;
    if (!item.Apply() || !WriteIn64BitView(item)) ++failed;
  }
  return failed;
}
