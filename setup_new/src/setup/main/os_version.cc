/*
 * Builds a name for the running Windows version from GetVersionExW and the processor architecture,
 * and keeps the first result for the rest of the process. OsVersionNameFrom does the naming apart
 * from the system calls, so it can be given any version structure.
 */
#include "setup/main/os_version.h"

#include <mutex>

namespace setup {

namespace {

const wchar_t kUnknown[] = L"Unknow";

// The name of an NT version, or null when the version has none (then "Unknow" stands).
const wchar_t* NtVersionName(DWORD major, DWORD minor, BYTE product_type) {
  const bool workstation = product_type == VER_NT_WORKSTATION;
  if (major == 4) {
    switch (minor) {
      case 0: return L"Microsoft Windows NT 4.0";
      case 10: return L"Microsoft Windows 98";
      case 90: return L"Microsoft Windows Me";
      default: return nullptr;
    }
  }
  if (major == 5) {
    switch (minor) {
      case 0: return L"Windows 2000";
      case 1: return L"Windows XP";
      case 2: return L"Windows Server 2003";
      default: return nullptr;
    }
  }
  // From major version 6 on, the product type tells a workstation release from the server release
  // with the same number.
  if (major == 6 && minor == 0)
    return workstation ? L"Windows Vista" : L"Windows Server 2008";
  if (major == 6 && minor == 1)
    return workstation ? L"Windows 7" : L"Windows Server 2008 R2";
  return nullptr;
}

}  // namespace

std::wstring OsVersionNameFrom(const OSVERSIONINFOEXW& version, WORD processor_architecture) {
  if (version.dwPlatformId != VER_PLATFORM_WIN32_NT)
    return kUnknown;
  const wchar_t* name =
      NtVersionName(version.dwMajorVersion, version.dwMinorVersion, version.wProductType);
  std::wstring text = name ? name : kUnknown;
  // Only versions 6 and later get a bitness suffix: 6.1 workstation on AMD64 gives "Windows 7
  // 64-bit", 5.1 gives just "Windows XP", and other architectures get none.
  if (version.dwMajorVersion < 6)
    return text;
  if (processor_architecture == PROCESSOR_ARCHITECTURE_INTEL)
    text += L" 32-bit";
  else if (processor_architecture == PROCESSOR_ARCHITECTURE_AMD64)
    text += L" 64-bit";
  return text;
}

std::wstring GetOsVersionName() {
  OSVERSIONINFOEXW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  if (!::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&version)))
    return kUnknown;
  SYSTEM_INFO system = {};
  ::GetSystemInfo(&system);
  return OsVersionNameFrom(version, system.wProcessorArchitecture);
}

std::wstring GetCachedOsVersionName() {
  static std::once_flag once;
  static std::wstring cached;
  // call_once makes concurrent first callers wait for one computation; each caller then gets its
  // own copy.
  std::call_once(once, [] { cached = GetOsVersionName(); });
  return cached;
}

}  // namespace setup
