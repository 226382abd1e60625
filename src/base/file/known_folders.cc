// The program's own module and folder, and the user's local application-data
// folder.
#include <shlobj.h>

#include "base/file/file_util.h"
#include "base/win/scoped_library.h"

namespace velt {
namespace {

// {F1B32785-6FBA-4FCF-9D55-7B8E7F157091}
constexpr GUID kFolderIdLocalAppData = {
    0xF1B32785, 0x6FBA, 0x4FCF, {0x9D, 0x55, 0x7B, 0x8E, 0x7F, 0x15, 0x70, 0x91}};
// Asks the known-folder call to create the folder when it is missing.
constexpr DWORD kKnownFolderCreate = 0x8000;  // KF_FLAG_CREATE

using GetKnownFolderPathFunction = HRESULT(WINAPI*)(REFGUID, DWORD, HANDLE, PWSTR*);


// An empty function whose address lies in this module's code, so VirtualQuery can find the module
// that holds it.
void Anchor() {}

}  // namespace

std::wstring ModuleFilePath(HMODULE module) {
  wchar_t buffer[MAX_PATH];
  DWORD length = ::GetModuleFileNameW(module, buffer, MAX_PATH);
  if (length == 0) return std::wstring();
  // A full buffer means the name was truncated; the length is clamped so the copy stays inside the
  // buffer.
  if (length >= MAX_PATH) length = MAX_PATH - 1;
  return std::wstring(buffer, length);
}

HMODULE GetCurrentModuleHandle() {
  MEMORY_BASIC_INFORMATION info = {};
  if (::VirtualQuery(reinterpret_cast<const void*>(&Anchor), &info, sizeof(info)) == 0)
    return nullptr;
  // The allocation base of the region holding Anchor is the module's load address, which serves as
  // its HMODULE.
  return static_cast<HMODULE>(info.AllocationBase);
}

std::wstring GetCurrentModuleDirectory() {
  // Keeps the trailing separator; a failed lookup gives an empty path and thus an empty result.
  return ExtractDirectory(ModuleFilePath(GetCurrentModuleHandle()));
}

std::wstring GetLocalAppDataDir() {
  std::wstring result;
  // Vista and later have known folders; Windows XP only the CSIDL form.
  ScopedLibrary shell32(::LoadLibraryW(L"shell32.dll"));
  // Looked up at run time so the program still loads where shell32 has no SHGetKnownFolderPath.
  auto get_known_folder_path =
      shell32.IsValid() ? reinterpret_cast<GetKnownFolderPathFunction>(reinterpret_cast<void*>(
                          ::GetProcAddress(shell32.Get(), "SHGetKnownFolderPath")))
                    : nullptr;
  if (get_known_folder_path) {
    PWSTR path = nullptr;
    if (SUCCEEDED(get_known_folder_path(kFolderIdLocalAppData, kKnownFolderCreate, nullptr,
                                        &path)) &&
        path) {
      result = path;
    }
    // Freed whether or not the call succeeded, since the output may be set even on failure.
    if (path) ::CoTaskMemFree(path);
  } else {
    wchar_t path[MAX_PATH] = {};
    if (SUCCEEDED(::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr,
                                     SHGFP_TYPE_CURRENT, path)))
      result = path;
  }
  // The backslash lets callers append a file name directly; an empty result stays empty.
  if (!result.empty() && result.back() != L'\\') result.push_back(L'\\');
  return result;
}

}  // namespace velt
