// Prints what one running process holds, as one JSON line:
// {"pid": n, "handles": n, "gdi": n, "private_bytes": n, "working_set": n, "windows": n,
//  "message_windows": [class names]}
// for the Windows process id given as the only argument, so a long test can see whether the
// process gives back what it takes. "handles" is GetProcessHandleCount, or where that answers 0
// (Wine, for another process) the process's entries in the system's handle list. "gdi" is GetGuiResources where the system counts GDI objects;
// Wine does not, so there it is the used entries of the process's GDI handle table, read from the
// process (only differences between two counts mean something: the table also holds the stock
// objects). "windows" counts the process's top-level and message-only windows; "message_windows"
// names the latter's classes. A figure that
// cannot be read is -1.
#include <windows.h>
#include <psapi.h>
#include <winternl.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/gdi_object_count.h"

namespace {

// The handles of process |pid| in the system's handle list; Wine answers GetProcessHandleCount
// for another process with 0.
long HandleListCount(DWORD pid) {
  struct Entry {  // SYSTEM_HANDLE_TABLE_ENTRY_INFO_EX
    PVOID object;
    ULONG_PTR process_id;
    ULONG_PTR handle;
    ULONG access;
    USHORT creator_back_trace;
    USHORT type;
    ULONG attributes;
    ULONG reserved;
  };
  struct List {
    ULONG_PTR count;
    ULONG_PTR reserved;
    Entry entries[1];
  };
  constexpr ULONG kExtendedHandleInformation = 64;
  constexpr NTSTATUS kLengthMismatch = static_cast<NTSTATUS>(0xC0000004L);
  using QuerySystem = NTSTATUS(NTAPI*)(ULONG, PVOID, ULONG, PULONG);
  const auto query = reinterpret_cast<QuerySystem>(reinterpret_cast<void*>(::GetProcAddress(
      ::GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
  if (query == nullptr) return -1;
  std::vector<uint8_t> buffer(1 << 20);
  for (;;) {
    ULONG needed = 0;
    const NTSTATUS status = query(kExtendedHandleInformation, buffer.data(),
                                  static_cast<ULONG>(buffer.size()), &needed);
    if (status == kLengthMismatch) {
      buffer.resize(std::max<size_t>(buffer.size() * 2, needed + 4096));
      continue;
    }
    if (status != 0) return -1;
    break;
  }
  const auto* list = reinterpret_cast<const List*>(buffer.data());
  long count = 0;
  for (ULONG_PTR i = 0; i < list->count; ++i) count += list->entries[i].process_id == pid;
  return count;
}

long HandleCount(HANDLE process, DWORD pid) {
  DWORD handles = 0;
  if (::GetProcessHandleCount(process, &handles) && handles != 0) return static_cast<long>(handles);
  return HandleListCount(pid);
}

long GdiCount(HANDLE process) {
  return test_util::GdiObjectCount(process);
}

struct WindowCount {
  DWORD pid;
  long count;
};

BOOL CALLBACK CountWindow(HWND window, LPARAM param) {
  auto* counting = reinterpret_cast<WindowCount*>(param);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  if (pid == counting->pid) ++counting->count;
  return TRUE;
}

// The process's message-only windows as a JSON list of their class names (letters, digits and
// a few marks kept; any other character shown as '?'), so that a count that changed says which.
std::string MessageWindowsOf(DWORD pid, long& count) {
  std::string names = "[";
  HWND window = nullptr;
  while ((window = ::FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr)) != nullptr) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner != pid) continue;
    ++count;
    char name[256] = {};
    ::GetClassNameA(window, name, sizeof(name));
    if (names.size() > 1) names += ", ";
    names += '"';
    for (const char* c = name; *c; ++c)
      names += (isalnum(static_cast<unsigned char>(*c)) || strchr("_-.:# ", *c)) ? *c : '?';
    names += '"';
  }
  return names + "]";
}

long TopLevelWindowsOf(DWORD pid) {
  WindowCount counting = {pid, 0};
  ::EnumWindows(&CountWindow, reinterpret_cast<LPARAM>(&counting));
  return counting.count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: process_counts <pid>\n");
    return 2;
  }
  const DWORD pid = static_cast<DWORD>(strtoul(argv[1], nullptr, 10));
  HANDLE process = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  if (process == nullptr) {
    fprintf(stderr, "process_counts: cannot open process %lu (%lu)\n", pid, ::GetLastError());
    return 1;
  }
  const long handle_count = HandleCount(process, pid);
  PROCESS_MEMORY_COUNTERS_EX memory = {};
  memory.cb = sizeof(memory);
  long long private_bytes = -1, working_set = -1;
  if (::GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                             sizeof(memory))) {
    // Wine may leave PrivateUsage empty; its commit charge (PagefileUsage) is the same figure.
    private_bytes = static_cast<long long>(memory.PrivateUsage ? memory.PrivateUsage
                                                               : memory.PagefileUsage);
    working_set = static_cast<long long>(memory.WorkingSetSize);
  }
  long windows = TopLevelWindowsOf(pid);
  const std::string message_windows = MessageWindowsOf(pid, windows);
  printf("{\"pid\": %lu, \"handles\": %ld, \"gdi\": %ld, \"private_bytes\": %lld, "
         "\"working_set\": %lld, \"windows\": %ld, \"message_windows\": %s}\n",
         pid, handle_count, GdiCount(process), private_bytes, working_set, windows,
         message_windows.c_str());
  ::CloseHandle(process);
  return 0;
}
