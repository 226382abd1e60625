#include "http_log.h"

#include <windows.h>

#include <cstdio>

#include "utf8.h"

namespace weft {

HttpLog& HttpLog::Get() {
  static HttpLog* log = new HttpLog;  // used by worker threads up to the very end
  return *log;
}

bool HttpLog::Open(const std::string& utf8_path) {
  const std::wstring path = Utf8ToWide(utf8_path);
  HANDLE file = ::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  ::CloseHandle(file);
  std::lock_guard<std::mutex> g(lock_);
  path_ = path;
  return true;
}

bool HttpLog::IsOpen() {
  std::lock_guard<std::mutex> g(lock_);
  return !path_.empty();
}

void HttpLog::Close() {
  std::lock_guard<std::mutex> g(lock_);
  path_.clear();
}

void HttpLog::Write(const std::string& line) {
  SYSTEMTIME t;
  ::GetLocalTime(&t);
  char stamp[32];
  std::snprintf(stamp, sizeof(stamp), "%04d-%02d-%02d %02d:%02d:%02d.%03d ", t.wYear, t.wMonth,
                t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
  const std::string text = stamp + line + "\r\n";
  std::lock_guard<std::mutex> g(lock_);
  if (path_.empty())
    return;
  // Opened for each line, like the client's own log, so that other programs
  // (the log packer) can read and copy it at any time.
  HANDLE file = ::CreateFileW(path_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return;
  DWORD written = 0;
  ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  ::CloseHandle(file);
}

std::string HttpLog::Redact(const std::string& url) {
  std::string out = url.substr(0, url.find_first_of("?#"));
  // User information before the host may hold a password.
  const size_t scheme_end = out.find("://");
  if (scheme_end != std::string::npos) {
    const size_t host_start = scheme_end + 3;
    const size_t path_start = out.find('/', host_start);
    const size_t at = out.rfind('@', path_start == std::string::npos ? out.size() : path_start);
    if (at != std::string::npos && at >= host_start)
      out.erase(host_start, at + 1 - host_start);
  }
  return out;
}

}  // namespace weft
