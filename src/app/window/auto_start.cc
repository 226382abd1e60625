/*
 * Reads and writes the current user's Run entry. IsAutoStartEnabled counts it as on only when the
 * stored string equals the quoted executable path. SetAutoStart writes or deletes the value, then
 * reads it back to report whether the change took effect.
 */
#include "app/window/auto_start.h"

#include <windows.h>

#include <vector>

#include "app/utils/registry_util.h"
#include "app/utils/program_path.h"
#include "base/win/scoped_reg_key.h"

namespace {

constexpr DWORD kRunValueBufferBytes = 2600;

}  // namespace

std::wstring ExpectedAutoStartData() {
  return L"\"" + ProgramPath(L"tessaly.exe") + L"\"";
}

bool IsAutoStartEnabled() {
  velt::ScopedRegKey key;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_QUERY_VALUE | velt::kRegistryView,
                      key.Receive()) != ERROR_SUCCESS)
    return false;
  // The extra wchar_t stays zero, so the buffer is terminated even when the value fills all 2600
  // bytes, since a registry string need not end in a zero.
  std::vector<wchar_t> buffer(kRunValueBufferBytes / sizeof(wchar_t) + 1, L'\0');
  DWORD type = 0;
  DWORD bytes = kRunValueBufferBytes;
  if (::RegQueryValueExW(key.Get(), kRunValueName, nullptr, &type,
                         reinterpret_cast<BYTE*>(buffer.data()), &bytes) != ERROR_SUCCESS ||
      type != REG_SZ)
    return false;
  return std::wstring(buffer.data()) == ExpectedAutoStartData();
}

bool SetAutoStart(bool enabled) {
  if (enabled)
    SetRegistryString(kRunKey, kRunValueName, ExpectedAutoStartData());
  else
    DeleteRegistryValue(kRunKey, kRunValueName);
  return IsAutoStartEnabled() == enabled;
}
