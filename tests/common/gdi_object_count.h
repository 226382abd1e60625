// The number of GDI objects this process holds, for tests that look for GDI leaks.
#ifndef TESTS_COMMON_GDI_OBJECT_COUNT_H_
#define TESTS_COMMON_GDI_OBJECT_COUNT_H_

#include <windows.h>
#include <winternl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_util {

// GetGuiResources where the system counts GDI objects. Wine does not (it answers 0 with
// ERROR_CALL_NOT_IMPLEMENTED); there the used entries of the process's GDI handle table are
// counted: the table its process environment block points to, 0x10000 entries of 24 bytes
// whose type byte (offset 14) is 0 for a free entry, read through ReadProcessMemory so that
// another process can be counted too (its handle needs PROCESS_QUERY_INFORMATION and
// PROCESS_VM_READ). Only differences between two counts mean something: the table also holds
// the stock objects. -1 when the count cannot be read.
inline long GdiObjectCount(HANDLE process = ::GetCurrentProcess()) {
  const DWORD counted = ::GetGuiResources(process, GR_GDIOBJECTS);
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
      query(process, ProcessBasicInformation, &basic, sizeof(basic), nullptr) != 0)
    return -1;
  const auto* peb = reinterpret_cast<const uint8_t*>(basic.PebBaseAddress);
  uintptr_t table = 0;
  if (!::ReadProcessMemory(process, peb + kTableOffset, &table, sizeof(table), nullptr) ||
      table == 0)
    return -1;
  std::vector<uint8_t> entries(kEntries * kEntrySize);
  if (!::ReadProcessMemory(process, reinterpret_cast<const void*>(table), entries.data(),
                           entries.size(), nullptr))
    return -1;
  long used = 0;
  for (size_t i = 0; i < kEntries; ++i)
    used += entries[i * kEntrySize + kTypeOffset] != 0;
  return used;
}

}  // namespace test_util

#endif  // TESTS_COMMON_GDI_OBJECT_COUNT_H_
