// Logger throughput against the floor of its design: every line costs an
// open, an append and a close. Writes 20,000 lines of 100 bytes through the
// logger, then the very same lines with a bare open-append-close each, and
// prints both rates and their ratio (best of three rounds each).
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
  return 0;
}
