/*
 * Reads the fixed version block of a file and formats it as dotted text, both for the system's
 * ntdll.dll and for the client's own module.
 */
#include "app/utils/file_version.h"

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <vector>

#include "base/file/file_util.h"
#include "base/util/string_util.h"

namespace {

std::wstring VersionText(const std::wstring& path) {
  int major = 0, minor = 0, build = 0, revision = 0;
  if (!GetFileVersion(path, major, minor, build, revision)) major = minor = build = revision = 0;
  return velt::StringPrintfW(L"%d.%d.%d.%d", major, minor, build, revision);
}

}  // namespace

bool GetFileVersion(const std::wstring& path, int& major, int& minor, int& build, int& revision) {
  DWORD handle = 0;
  // handle is an out parameter that nothing reads; a size of 0 means the file has no version
  // resource.
  const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &handle);
  if (size == 0) return false;
  std::vector<char> data(size);
  if (!::GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return false;
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  // The root query "\\" selects the VS_FIXEDFILEINFO block that holds the numeric version.
  if (!::VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info)
    return false;
  // Each DWORD holds two 16-bit parts: dwFileVersionMS 0x000A0002 gives major 10 and minor 2.
  major = HIWORD(info->dwFileVersionMS);
  minor = LOWORD(info->dwFileVersionMS);
  build = HIWORD(info->dwFileVersionLS);
  revision = LOWORD(info->dwFileVersionLS);
  return true;
}

bool GetOsVersion(std::wstring& text) {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_SYSTEM, nullptr, 0, path))) return false;
  if (!::PathAppendW(path, L"ntdll.dll")) return false;
  text = VersionText(path);
  return true;
}

bool GetClientVersionString(std::wstring& text) {
  text = VersionText(velt::ModuleFilePath(velt::GetCurrentModuleHandle()));
  return true;
}
