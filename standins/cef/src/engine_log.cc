/*
 * Writes engine log lines to a file. WriteEngineLog drops lines below the threshold set through
 * SetEngineLogFile, prefixes each kept line with process and thread ids, local time, severity and
 * source file name, and appends it by opening the file again for every line. FatalCheck logs a
 * failed check and then ends the process at once. The path and threshold are shared state set and
 * read under one mutex.
 */
#include "engine_log.h"

#include <windows.h>

#include <cstdio>
#include <mutex>

#include "include/base/cef_logging.h"
#include "include/cef_base.h"
#include "scoped_handle.h"

namespace cefstandin {
namespace {

// A function-local static, so the lock is built on first use whatever the order of static
// initialization.
std::mutex& LogLock() {
  static std::mutex lock;
  return lock;
}
std::wstring g_log_file;
int g_min_severity = CEF_LOG_SEVERITY_INFO;

// Keeps the executable's folder including its trailing separator, e.g. C:\app\x.exe gives
// C:\app\debug.log; with no separator in the path the result is a bare "debug.log".
std::wstring DefaultLogFile() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path);
  size_t slash = p.find_last_of(L"\\/");
  return (slash == std::wstring::npos ? std::wstring() : p.substr(0, slash + 1)) + L"debug.log";
}

const char* SeverityName(int severity) {
  switch (severity) {
    case CEF_LOG_SEVERITY_WARNING: return "WARNING";
    case CEF_LOG_SEVERITY_ERROR: return "ERROR";
    case CEF_LOG_SEVERITY_FATAL: return "FATAL";
    default: return "INFO";
  }
}

// OPEN_ALWAYS creates the file on first use and FILE_APPEND_DATA puts each write at its end; if
// the open fails the line is dropped.
void AppendLine(const std::string& line) {
  std::wstring file = EngineLogFile();
  ScopedHandle h(CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) return;
  DWORD written = 0;
  WriteFile(h.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

// Keeps only what follows the last / or \, e.g. src\net\a.cc gives a.cc.
const char* BaseName(const char* file) {
  const char* base = file;
  for (const char* p = file; *p; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  return base;
}

}  // namespace

void SetEngineLogFile(const std::wstring& path, int min_severity) {
  std::lock_guard<std::mutex> guard(LogLock());
  g_log_file = path;
  g_min_severity = min_severity;
}

std::wstring EngineLogFile() {
  if (g_log_file.empty()) return DefaultLogFile();
  return g_log_file;
}

void WriteEngineLog(int severity, const char* file, int line, const std::string& text) {
  std::lock_guard<std::mutex> guard(LogLock());
  // FATAL lines are never filtered out, whatever the threshold.
  if (severity < g_min_severity && severity != CEF_LOG_SEVERITY_FATAL) return;
  SYSTEMTIME st;
  GetLocalTime(&st);
  char head[160];
  // The prefix has the form [pid:tid:MMDD/HHMMSS.mmm:SEVERITY:file(line)], with the month, day and
  // time fields zero-padded.
  snprintf(head, sizeof(head), "[%lu:%lu:%02u%02u/%02u%02u%02u.%03u:%s:%s(%d)] ",
           GetCurrentProcessId(), GetCurrentThreadId(), st.wMonth, st.wDay, st.wHour, st.wMinute,
           st.wSecond, st.wMilliseconds, SeverityName(severity), BaseName(file), line);
  AppendLine(std::string(head) + text + "\n");
}

void FatalCheck(const char* file, int line, const char* text) {
  WriteEngineLog(CEF_LOG_SEVERITY_FATAL, file, line, std::string("Check failed: ") + text + ". ");
  // A failed check is a crash of the process, without unwinding or handlers.
  TerminateProcess(GetCurrentProcess(), 0x80000003);
  for (;;) Sleep(INFINITE);
}

}  // namespace cefstandin
