// The Windows version text that archive rules can be limited to ("Windows 7 32-bit").
#ifndef SETUP_MAIN_OS_VERSION_H_
#define SETUP_MAIN_OS_VERSION_H_

#include <windows.h>

#include <string>

namespace setup {

// The text for a version record and the processor architecture of this process's view of the
// system (GetSystemInfo). "Unknow" for anything not named; from major version 6 on, " 32-bit"
// (architecture 0) or " 64-bit" (architecture 9) follows.
std::wstring OsVersionNameFrom(const OSVERSIONINFOEXW& version, WORD processor_architecture);

// The text for the running system.
std::wstring GetOsVersionName();

// GetOsVersionName, built on the first call and kept for the process.
std::wstring GetCachedOsVersionName();

}  // namespace setup

#endif  // SETUP_MAIN_OS_VERSION_H_
