/*
 * Helpers for the files the screenshot tool writes: a GUID-based file name, the temporary folder
 * the pictures go into, and the display scale read from the user's registry settings.
 */
#include "uikit/capture_files.h"

#include <windows.h>
#include <objbase.h>

#include "base/file/file_util.h"
#include "base/util/string_util.h"
#include "base/win/scoped_reg_key.h"

std::wstring MakeGuidName() {
  GUID guid;
  if (FAILED(::CoCreateGuid(&guid)))
    return std::wstring();
  // Data1 takes 8 digits, Data2 and Data3 take 4 each, and the eight Data4 bytes take 2 each: 32
  // upper-case hex digits with no braces or dashes.
  return velt::StringPrintfW(L"%08lX%04X%04X%02X%02X%02X%02X%02X%02X%02X%02X",
                             static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3,
                             guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3],
                             guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
}

std::wstring EnsureCaptureTempDir(const std::wstring& resource_folder) {
  if (resource_folder.empty())
    return std::wstring();
  // The folder is appended as it is, so |resource_folder| has to end with a backslash.
  const std::wstring dir = resource_folder + L"tmp\\";
  const DWORD attributes = ::GetFileAttributesW(dir.c_str());
  // A missing entry, or a file of that name, leads to an attempt to create the folder tree.
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    if (!velt::CreateDirectoryTree(dir))
      return std::wstring();
  }
  return dir;
}

int ReadAppliedDpiPercent() {
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr || ::GetProcAddress(user32, "SetProcessDPIAware") == nullptr)
    return 100;
  velt::ScopedRegKey key;
  // Reading needs no more than read access.
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"CONTROL PANEL\\DESKTOP\\WINDOWMETRICS", 0,
                      KEY_READ | velt::kRegistryView, key.Receive()) != ERROR_SUCCESS)
    return 100;
  DWORD value = 0, size = sizeof(value), type = 0;
  const LONG read = ::RegQueryValueExW(key.Get(), L"AppliedDPI", nullptr, &type,
                                       reinterpret_cast<BYTE*>(&value), &size);
  if (read != ERROR_SUCCESS || type != REG_DWORD || value == 0)
    return 100;
  // Integer division truncates: 120 gives 125, and 100 gives 104.
  return static_cast<int>(value * 100 / 96);
}
