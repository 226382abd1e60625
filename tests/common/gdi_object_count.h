// The number of GDI objects this process holds, for tests that look for GDI leaks.
#ifndef TESTS_COMMON_GDI_OBJECT_COUNT_H_
#define TESTS_COMMON_GDI_OBJECT_COUNT_H_

#include <windows.h>
#include <winternl.h>

#include <cstddef>
#include <cstdint>

namespace test_util {

// GetGuiResources where the system counts GDI objects. Wine does not (it answers 0 with
// ERROR_CALL_NOT_IMPLEMENTED); there the used entries of the process's GDI handle table are
// counted: the table the process environment block points to, 0x10000 entries of 24 bytes
// whose type byte (offset 14) is 0 for a free entry. Only differences between two counts mean
// something: the table also holds the stock objects.
inline long GdiObjectCount() {
  const DWORD counted = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
  if (counted != 0)
    return static_cast<long>(counted);
#ifdef _WIN64
  constexpr size_t kTableOffset = 0xF8;
#else
  constexpr size_t kTableOffset = 0x94;
#endif
  constexpr size_t kEntries = 0x10000;
  constexpr size_t kEntrySize = 24;
  constexpr size_t kTypeOffset = 14;
  using QueryProcess = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
  const auto query = reinterpret_cast<QueryProcess>(reinterpret_cast<void*>(::GetProcAddress(
      ::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  PROCESS_BASIC_INFORMATION basic = {};
  if (query == nullptr ||
      query(::GetCurrentProcess(), ProcessBasicInformation, &basic, sizeof(basic), nullptr) != 0)
    return -1;
  const auto* peb = reinterpret_cast<const uint8_t*>(basic.PebBaseAddress);
  const uint8_t* table = *reinterpret_cast<const uint8_t* const*>(peb + kTableOffset);
  if (table == nullptr)
    return -1;
  long used = 0;
  for (size_t i = 0; i < kEntries; ++i)
    used += table[i * kEntrySize + kTypeOffset] != 0;
  return used;
}

}  // namespace test_util

#endif  // TESTS_COMMON_GDI_OBJECT_COUNT_H_
