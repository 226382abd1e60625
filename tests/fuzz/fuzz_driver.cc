/*
 * Runs the fuzz loop. Main parses the options, collecting seeds as it goes, then creates the
 * findings folder, installs the crash handlers and starts a watchdog thread. After that it feeds
 * RunOne either one saved input, or the seeds followed by mutated inputs, until the time or run
 * limit is reached or a finding occurs. RunOne publishes the input under test in g_current, and
 * its start time through g_started and g_running. OnCrash, OnAbort and Watchdog read these to save
 * the offending input through SaveFinding, then end the process with the exit code for its kind.
 */
#include "fuzz/fuzz_driver.h"

#include <windows.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include <atomic>
#include <exception>
#include <thread>

#include "base/file/file_util.h"
#include "base/util/at_exit.h"
#include "base/util/string_util.h"
#include "fuzz/fuzz_corpus.h"
#include "fuzz/fuzz_mutator.h"

namespace fuzz {
namespace {

enum ExitCode { kClean = 0, kBadOptions = 1, kCrash = 2, kHang = 3 };

struct Options {
  double seconds = 3;
  // -1 means no run limit, so only the clock stops the loop.
  long long runs = -1;
  std::vector<std::string> seeds;
  std::wstring seed_extension;
  std::wstring out = L"fuzz-findings";
  DWORD timeout_ms = 5000;
  uint32_t random = 0;
  // This flag tells an explicit --random=0 apart from no option at all, since 0 is also a valid
  // seed.
  bool random_given = false;
  std::wstring input;
};

// What the crash handler and the watchdog need, set up before the first input. The input under
// test is only written by the main thread between runs.
std::wstring g_out;
std::string g_current;
std::atomic<bool> g_running{false};
// The tick count when the current run began. The watchdog measures elapsed time against it only
// while g_running is true.
std::atomic<ULONGLONG> g_started{0};
std::atomic<bool> g_stop{false};

// 64-bit FNV-1a over the input bytes gives the finding's file name, so the same input found twice
// overwrites one file rather than adding a second.
uint64_t Fnv1a(const std::string& bytes) {
  uint64_t hash = 1469598103934665603ULL;
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ULL;
  return hash;
}

// Saves the input under test; safe to call from the crash handler (little stack, no throw).
void SaveFinding(const wchar_t* kind) {
  wchar_t path[MAX_PATH];
  // Builds a path such as fuzz-findings\crash-<16 hex digits>.bin.
  swprintf(path, MAX_PATH, L"%ls\\%ls-%016llx.bin", g_out.c_str(), kind,
           static_cast<unsigned long long>(Fnv1a(g_current)));
  HANDLE file = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  const bool saved =
      file != INVALID_HANDLE_VALUE &&
      ::WriteFile(file, g_current.data(), static_cast<DWORD>(g_current.size()), &written, nullptr);
  if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  // The path is printed even when the write failed, so the report still shows where the file
  // should have gone.
  fwprintf(stderr, L"fuzz: %ls on an input of %u bytes, %ls %ls\n", kind,
           static_cast<unsigned>(g_current.size()), saved ? L"saved as" : L"NOT saved to", path);
  fflush(stderr);
}

// Installed as the unhandled-exception filter, so access violations and stack overflows land here.
// TerminateProcess does not return, so the value returned below is never used.
LONG WINAPI OnCrash(EXCEPTION_POINTERS* info) {
  fprintf(stderr, "fuzz: exception 0x%08lx\n",
          static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode));
  SaveFinding(L"crash");
  ::TerminateProcess(::GetCurrentProcess(), kCrash);
  return EXCEPTION_EXECUTE_HANDLER;
}

// abort() raises SIGABRT rather than an exception, so the unhandled-exception filter never sees
// it; this handler records it as a crash instead.
void OnAbort(int) {
  SaveFinding(L"crash");
  ::TerminateProcess(::GetCurrentProcess(), kCrash);
}

void Watchdog(DWORD timeout_ms) {
  while (!g_stop.load()) {
    ::Sleep(20);
    // Polling every 20 ms means a hang is caught between timeout_ms and about timeout_ms plus 20
    // ms after the run began. Between runs g_running is false, so nothing is timed.
    if (g_running.load() && ::GetTickCount64() - g_started.load() > timeout_ms) {
      SaveFinding(L"hang");
      ::TerminateProcess(::GetCurrentProcess(), kHang);
    }
  }
}

bool StartsWith(const std::wstring& text, const wchar_t* prefix, std::wstring& rest) {
  const size_t length = wcslen(prefix);
  // compare stops at the end of the text, so a text shorter than the prefix simply fails to match.
  if (text.compare(0, length, prefix) != 0) return false;
  rest = text.substr(length);
  return true;
}

// Options are applied in order, so --seed-ext only affects --seeds options that come after it. An
// unreadable seed path is reported and parsing goes on, but an unknown option fails the whole
// parse.
bool ParseOptions(int argc, wchar_t** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    std::wstring value;
    if (StartsWith(arg, L"--seconds=", value)) {
      // _wtof gives 0 for text that is not a number. With 0 seconds the seeds still run, but no
      // mutated input follows.
      options.seconds = _wtof(value.c_str());
    } else if (StartsWith(arg, L"--runs=", value)) {
      options.runs = _wtoi64(value.c_str());
    } else if (StartsWith(arg, L"--seeds=", value)) {
      if (!AddSeedFiles(value, options.seed_extension, options.seeds))
        fwprintf(stderr, L"fuzz: no seeds in %ls\n", value.c_str());
    } else if (StartsWith(arg, L"--seed-ext=", value)) {
      options.seed_extension = value;
    } else if (StartsWith(arg, L"--seed-lines=", value)) {
      if (!AddSeedLines(value, options.seeds))
        fwprintf(stderr, L"fuzz: cannot read %ls\n", value.c_str());
    } else if (StartsWith(arg, L"--out=", value)) {
      options.out = value;
    } else if (StartsWith(arg, L"--timeout-ms=", value)) {
      options.timeout_ms = static_cast<DWORD>(_wtoi(value.c_str()));
    } else if (StartsWith(arg, L"--random=", value)) {
      options.random = static_cast<uint32_t>(_wtoi64(value.c_str()));
      options.random_given = true;
    } else if (StartsWith(arg, L"--input=", value)) {
      options.input = value;
    } else {
      fwprintf(stderr, L"fuzz: unknown option %ls\n", arg.c_str());
      return false;
    }
  }
  return true;
}

// One input through the target, watched. An exception out of the target is a finding.
bool RunOne(const Target& target, std::string input) {
  // The swap moves the input into g_current without a copy; the previous input ends up in the
  // parameter and is dropped.
  g_current.swap(input);
  // The start time is stored before g_running turns true, so the watchdog never times a new run
  // against the previous run's start.
  g_started.store(::GetTickCount64());
  g_running.store(true);
  bool threw = false;
  try {
    // The target reads g_current itself, so whatever a handler saves is exactly the input the
    // target saw.
    target.run(g_current);
  } catch (const std::exception& e) {
    fprintf(stderr, "fuzz: exception: %s\n", e.what());
    threw = true;
  } catch (...) {
    threw = true;
  }
  // g_running is cleared before the save, so the watchdog does not count the time spent writing
  // the file as part of the run.
  g_running.store(false);
  if (threw) SaveFinding(L"exception");
  return !threw;
}

}  // namespace

int Main(int argc, wchar_t** argv, const Target& target) {
  velt::AtExitManager exit_manager;
  Options options;
  if (!ParseOptions(argc, argv, options)) return kBadOptions;
  g_out = options.out;
  // SaveFinding only creates the file, not folders, so the folder must exist before any input
  // runs.
  if (!velt::CreateDirectoryTree(g_out)) {
    fwprintf(stderr, L"fuzz: cannot create %ls\n", g_out.c_str());
    return kBadOptions;
  }
  // With no --random the seed comes from the clock. It is printed at the end, so the run can be
  // repeated by passing it back with --random.
  if (!options.random_given) options.random = static_cast<uint32_t>(::GetTickCount64());
  // The stack guarantee applies only to the calling main thread, which is the thread that runs the
  // target.
  ULONG guarantee = 64 * 1024;  // room for the crash handler after a stack overflow
  ::SetThreadStackGuarantee(&guarantee);
  ::SetUnhandledExceptionFilter(OnCrash);
  signal(SIGABRT, OnAbort);
  if (target.setup) target.setup();
  // Setup runs before the watchdog starts. The watchdog has nothing to time until RunOne sets
  // g_running.
  std::thread watchdog(Watchdog, options.timeout_ms);

  int result = kClean;
  long long runs = 0;
  // --input takes precedence over any seeds: the file runs once, unmutated. An unreadable file
  // ends with kBadOptions.
  if (!options.input.empty()) {
    std::string input;
    if (!velt::ReadWholeFile(options.input, input)) {
      result = kBadOptions;
    } else {
      result = RunOne(target, input) ? kClean : kCrash;
      runs = 1;
    }
  } else if (options.seeds.empty()) {
    fprintf(stderr, "fuzz %s: no seed inputs\n", target.name);
    result = kBadOptions;
  } else {
    Mutator mutator(options.random, target.dictionary);
    for (const std::string& seed : options.seeds) {  // the seeds themselves first
      if (!RunOne(target, seed)) { result = kCrash; break; }
      ++runs;
    }
    // The end time is computed after the seeds have run, so their time is not counted. For
    // example, --seconds=2.5 allows 2500 ms of mutated inputs.
    const ULONGLONG end = ::GetTickCount64() + static_cast<ULONGLONG>(options.seconds * 1000);
    // Runs stop at the first finding, at the end time, or once the runs counter reaches
    // options.runs, which includes the seeds. For example, --runs=10 with 4 seeds leaves room for
    // 6 mutated inputs.
    while (result == kClean && ::GetTickCount64() < end && (options.runs < 0 || runs < options.runs)) {
      if (!RunOne(target, mutator.Next(options.seeds))) result = kCrash;
      ++runs;
    }
  }
  // Setting g_stop lets the watchdog loop end so that join returns. This is reached only when no
  // handler has terminated the process.
  g_stop.store(true);
  watchdog.join();
  printf("fuzz %s: %lld inputs from %u seeds (random seed %u): %s\n", target.name, runs,
         static_cast<unsigned>(options.seeds.size()), options.random,
         result == kClean ? "no finding" : "FINDING");
  fflush(stdout);
  return result;
}

}  // namespace fuzz
