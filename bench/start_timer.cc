// Times a program's start for the start benchmark: starts it, waits until a visible top-level
// window of the given class belongs to it, waits a settling time, reads its private memory and
// ends it with all its processes (a job object). Prints one line:
//   shown_ms=<ms> private_mb=<MB> working_set_mb=<MB>
// Usage: start_timer <window class> <settle ms> <program> [arguments...]
#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "bench_timing.h"

namespace {

struct Search {
  DWORD pid;
  const wchar_t* window_class;
  bool found;
};

BOOL CALLBACK FindShown(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != search->pid || !IsWindowVisible(window))
    return TRUE;
  wchar_t name[128] = {};
  GetClassNameW(window, name, 128);
  if (wcscmp(name, search->window_class) != 0)
    return TRUE;
  search->found = true;
  return FALSE;
}

std::wstring Quoted(const wchar_t* text) { return L"\"" + std::wstring(text) + L"\""; }

// Ends the job's processes when it goes out of scope.
class ScopedJob {
 public:
  ScopedJob() : job_(CreateJobObjectW(nullptr, nullptr)) {}
  ~ScopedJob() {
    if (job_) {
      TerminateJobObject(job_, 0);
      CloseHandle(job_);
    }
  }
  ScopedJob(const ScopedJob&) = delete;
  ScopedJob& operator=(const ScopedJob&) = delete;
  HANDLE get() const { return job_; }

 private:
  HANDLE job_;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    fwprintf(stderr, L"usage: start_timer <window class> <settle ms> <program> [arguments...]\n");
    return 2;
  }
  std::wstring command = Quoted(argv[3]);
  for (int i = 4; i < argc; ++i) command += L" " + Quoted(argv[i]);
  ScopedJob job;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  const double start = NowMs();
  if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                      nullptr, &startup, &process)) {
    fwprintf(stderr, L"start_timer: cannot start %ls\n", argv[3]);
    return 1;
  }
  AssignProcessToJobObject(job.get(), process.hProcess);
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);
  Search search = {process.dwProcessId, argv[1], false};
  double shown = -1;
  while (NowMs() - start < 60000) {
    EnumWindows(&FindShown, reinterpret_cast<LPARAM>(&search));
    if (search.found) {
      shown = NowMs() - start;
      break;
    }
    if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0)
      break;
  }
  if (shown < 0) {
    CloseHandle(process.hProcess);
    fwprintf(stderr, L"start_timer: no window of class %ls shown\n", argv[1]);
    return 1;
  }
  Sleep(static_cast<DWORD>(_wtoi(argv[2])));
  PROCESS_MEMORY_COUNTERS_EX memory = {};
  memory.cb = sizeof(memory);
  GetProcessMemoryInfo(process.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                       sizeof(memory));
  CloseHandle(process.hProcess);
  // Wine may leave PrivateUsage empty; its commit charge (PagefileUsage) is the same figure.
  const SIZE_T private_bytes = memory.PrivateUsage ? memory.PrivateUsage : memory.PagefileUsage;
  printf("shown_ms=%.1f private_mb=%.1f working_set_mb=%.1f\n", shown,
         private_bytes / (1024.0 * 1024.0), memory.WorkingSetSize / (1024.0 * 1024.0));
  fflush(stdout);
  return 0;
}
