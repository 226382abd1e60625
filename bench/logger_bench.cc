// Logger throughput against the floor of its design: every line costs an
// open, an append and a close. Writes 20,000 lines of 100 bytes through the
// logger, then the very same lines with a bare open-append-close each, and
// prints both rates and their ratio (best of three rounds each).
//
// Then how long one log call can hold up its thread while another program
// holds the file without sharing writing (a log viewer), all in one run: the
// worst, 99.9th percentile and mean time of a call, and the calls over 50 ms,
// logging for 6.5 s with no holder (the baseline), with a holder all along,
// and with a holder that lets go and takes the file again every 250 calls
// (the waiting lines are appended then).
#include <windows.h>

#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/file/file_util.h"
#include "base/log/log.h"
#include "base/util/at_exit.h"

namespace {

constexpr int kLines = 20000;
constexpr size_t kLineBytes = 100;
constexpr int kRounds = 3;

double Seconds(const LARGE_INTEGER& start, const LARGE_INTEGER& end) {
  LARGE_INTEGER frequency;
  ::QueryPerformanceFrequency(&frequency);
  return static_cast<double>(end.QuadPart - start.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

// The 100-byte message: the logger adds its own head in front.
std::string Message(int i) {
  std::string text = "bench line " + std::to_string(i) + " ";
  text.resize(kLineBytes, 'x');
  return text;
}

double RunLogger(const std::wstring& folder, const std::wstring& name) {
  velt::Log_Impl* log = velt::Log_Impl::GetInstance();
  log->SetDirectory(folder.c_str());
  log->SetFileName(name.c_str());
  LARGE_INTEGER start, end;
  ::QueryPerformanceCounter(&start);
  for (int i = 0; i < kLines; ++i) {
    std::string message = Message(i);
    VLOG(LV_APP, "%s", message.c_str());
  }
  ::QueryPerformanceCounter(&end);
  return Seconds(start, end);
}

double RunFloor(const std::wstring& path, const std::vector<std::string>& lines) {
  LARGE_INTEGER start, end;
  ::QueryPerformanceCounter(&start);
  for (const std::string& line : lines) {
    HANDLE file = ::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) continue;
    DWORD written = 0;
    ::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    ::CloseHandle(file);
  }
  ::QueryPerformanceCounter(&end);
  return Seconds(start, end);
}

// The lines exactly as the logger wrote them (mark dropped), CR LF included.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end + 2 - start));
    start = end + 2;
  }
  return lines;
}

// Each scenario logs for this long, one call about every millisecond as a
// busy UI thread would: longer than the pause after which a logger that waits
// for a refused file would wait again.
constexpr double kScenarioMs = 6500;
constexpr int kHolderTurn = 250;
constexpr double kSlowCallMs = 50;

double Milliseconds(const LARGE_INTEGER& start, const LARGE_INTEGER& end) {
  return 1000.0 * Seconds(start, end);
}

enum class Holder { kNone, kAlways, kInTurns };

HANDLE HoldWithoutWriteSharing(const std::wstring& path) {
  return ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

struct CallTimes {
  size_t calls = 0;
  double worst_ms = 0;
  double p999_ms = 0;
  double mean_ms = 0;
  size_t slow_calls = 0;  // longer than kSlowCallMs
};

// Times each log call to a fresh file under `holder` for kScenarioMs.
CallTimes TimeCalls(const std::wstring& folder, const std::wstring& name, Holder holder) {
  velt::Log_Impl* log = velt::Log_Impl::GetInstance();
  log->SetDirectory(folder.c_str());
  log->SetFileName(name.c_str());
  const std::wstring path = folder + name + L".txt";
  VLOG(LV_APP, "first line");  // the file exists before anybody holds it
  HANDLE held = holder == Holder::kNone ? INVALID_HANDLE_VALUE : HoldWithoutWriteSharing(path);
  std::vector<double> times;
  LARGE_INTEGER scenario_start, now;
  ::QueryPerformanceCounter(&scenario_start);
  for (int i = 0;; ++i) {
    ::QueryPerformanceCounter(&now);
    if (Milliseconds(scenario_start, now) > kScenarioMs) break;
    if (holder == Holder::kInTurns && i % kHolderTurn == 0 && i > 0) {
      if (held != INVALID_HANDLE_VALUE) {
        ::CloseHandle(held);
        held = INVALID_HANDLE_VALUE;
      } else {
        held = HoldWithoutWriteSharing(path);
      }
    }
    std::string message = Message(i);
    LARGE_INTEGER start, end;
    ::QueryPerformanceCounter(&start);
    VLOG(LV_APP, "%s", message.c_str());
    ::QueryPerformanceCounter(&end);
    times.push_back(Milliseconds(start, end));
    ::Sleep(1);
  }
  if (held != INVALID_HANDLE_VALUE) ::CloseHandle(held);
  VLOG(LV_APP, "last line");  // takes what still waits
  velt::RemoveFile(path);
  CallTimes result;
  result.calls = times.size();
  if (times.empty()) return result;
  for (double t : times) {
    result.mean_ms += t / static_cast<double>(times.size());
    if (t > kSlowCallMs) ++result.slow_calls;
  }
  std::sort(times.begin(), times.end());
  result.worst_ms = times.back();
  result.p999_ms = times[times.size() * 999 / 1000];
  return result;
}

void PrintCallTimes(const char* label, const CallTimes& times, const CallTimes& baseline) {
  printf("%-30s %5u calls  worst %8.3f ms (x%.1f)  p99.9 %7.3f ms  mean %6.3f ms  over %.0f ms: %u\n",
         label, static_cast<unsigned>(times.calls), times.worst_ms,
         times.worst_ms / baseline.worst_ms, times.p999_ms, times.mean_ms, kSlowCallMs,
         static_cast<unsigned>(times.slow_calls));
}

}  // namespace

int main() {
  velt::AtExitManager exit_manager;
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring folder =
      std::wstring(temp) + L"logger_bench_" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
  if (!velt::CreateDirectoryTree(folder)) {
    fprintf(stderr, "cannot create the bench folder\n");
    return 1;
  }
  velt::Log_Impl* log = velt::Log_Impl::GetInstance();
  log->AddFlags(velt::LOG_PLAIN_NAME);
  log->SetLevel(velt::LV_APP);

  double best_logger = 1e9, best_floor = 1e9;
  size_t line_bytes = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::wstring name = L"bench_log_" + std::to_wstring(round);
    const std::wstring log_path = folder + name + L".txt";
    const std::wstring floor_path = folder + L"floor_" + std::to_wstring(round) + L".txt";
    best_logger = std::min(best_logger, RunLogger(folder, name));
    std::string written;
    velt::ReadWholeFile(log_path, written);
    std::vector<std::string> lines = SplitLines(written);
    if (lines.size() != static_cast<size_t>(kLines)) {
      fprintf(stderr, "logger wrote %u lines, expected %d\n", static_cast<unsigned>(lines.size()),
              kLines);
      return 1;
    }
    line_bytes = lines[0].size();
    best_floor = std::min(best_floor, RunFloor(floor_path, lines));
    velt::RemoveFile(log_path);
    velt::RemoveFile(floor_path);
  }
  ::RemoveDirectoryW(folder.c_str());

  const double logger_rate = kLines / best_logger;
  const double floor_rate = kLines / best_floor;
  printf("lines: %d, message %u bytes, line on disk %u bytes, best of %d rounds\n", kLines,
         static_cast<unsigned>(kLineBytes), static_cast<unsigned>(line_bytes), kRounds);
  printf("logger:             %10.0f lines/s (%.3f s)\n", logger_rate, best_logger);
  printf("open-append-close:  %10.0f lines/s (%.3f s)\n", floor_rate, best_floor);
  printf("ratio logger/floor: %.2f (goal >= 0.80)\n", logger_rate / floor_rate);

  // Call times, each scenario once in this run; the folder is made again.
  velt::CreateDirectoryTree(folder);
  const CallTimes baseline = TimeCalls(folder, L"calls_free", Holder::kNone);
  const CallTimes held = TimeCalls(folder, L"calls_held", Holder::kAlways);
  const CallTimes turns = TimeCalls(folder, L"calls_turns", Holder::kInTurns);
  ::RemoveDirectoryW(folder.c_str());
  printf("log call times over %.1f s each, a call about every ms (goal: worst a few ms with a "
         "holder, like the baseline):\n", kScenarioMs / 1000);
  PrintCallTimes("no holder (baseline)", baseline, baseline);
  PrintCallTimes("holder sharing no writing", held, baseline);
  PrintCallTimes("holder in turns of 250 calls", turns, baseline);
  return 0;
}
