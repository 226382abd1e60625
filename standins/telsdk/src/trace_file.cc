/*
 * Appends time-stamped lines to a trace file. Open only converts the UTF-8 path to UTF-16 and
 * keeps it, and Close clears it, so lines written before Open or after Close are dropped. Each
 * Line opens the file for append, writes one line ending in CRLF and closes it again, all under
 * one mutex.
 */
#include "trace_file.h"

#include <windows.h>

#include <memory>

namespace telsdk {
namespace {

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using ScopedHandle = std::unique_ptr<void, HandleCloser>;

std::wstring Widen(const std::string& text) {
  if (text.empty()) return std::wstring();
  // The first call measures the length and the second converts; on failure the result is an empty
  // path, which Line treats as closed.
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(n > 0 ? n : 0, L'\0');
  if (n > 0)
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
  return out;
}

}  // namespace

void TraceFile::Open(const std::string& utf8_path) {
  std::lock_guard<std::mutex> guard(lock_);
  path_ = Widen(utf8_path);
}

void TraceFile::Close() {
  std::lock_guard<std::mutex> guard(lock_);
  path_.clear();
}

void TraceFile::Line(const std::string& text) {
  std::lock_guard<std::mutex> guard(lock_);
  if (path_.empty()) return;
  // OPEN_ALWAYS creates a missing file, and sharing lets others read it meanwhile; when the file
  // cannot be opened, the line is dropped.
  HANDLE raw = CreateFileW(path_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (raw == INVALID_HANDLE_VALUE) return;
  ScopedHandle file(raw);
  SYSTEMTIME now;
  GetLocalTime(&now);
  char stamp[32];
  // Local time as "HH:MM:SS.mmm ", for example "09:05:03.007 ", which is 13 characters and fits in
  // 32.
  wsprintfA(stamp, "%02d:%02d:%02d.%03d ", now.wHour, now.wMinute, now.wSecond,
            now.wMilliseconds);
  const std::string line = stamp + text + "\r\n";
  DWORD written = 0;
  // The write's result is not checked; a failed write loses only this line.
  WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace telsdk
