// The process logger: one line per entry, appended to a UTF-8 file that
// starts with a byte-order mark, or written to a descriptor.
#include "base/log/log.h"

#include <errno.h>
#include <io.h>
#include <stdio.h>
#include <string.h>

#include <memory>
#include <new>

#include "base/file/file_util.h"
#include "base/util/at_exit.h"
#include "base/util/singleton.h"
#include "base/win/scoped_handle.h"

namespace velt {
namespace {

SingletonWord g_log_guard;
std::atomic<bool> g_reported_missing_manager{false};

constexpr char kVersion[] = "QLOGv1.0";
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr size_t kMaxErrnoText = 255;

const char* LevelName(int level) {
  static const char* const kNames[] = {"LV_KER", "LV_ASS", "LV_ERR", "LV_WAR",
                                       "LV_INT", "LV_APP", "LV_PRO"};
  return (level >= 0 && level < static_cast<int>(sizeof(kNames) / sizeof(kNames[0])))
             ? kNames[level]
             : "NONE";
}

// The build records source paths with either separator; the header shows the
// base name.
const char* BaseName(const char* file) {
  if (!file) return "";
  const char* name = file;
  for (const char* p = file; *p; ++p) {
    if (*p == '\\' || *p == '/') name = p + 1;
  }
  return name;
}

// Length of the UTF-8 sequence (RFC 3629) at |text|[i], or 0 when none starts there.
size_t Utf8SequenceAt(const std::string& text, size_t i) {
  const auto byte = [&text](size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(i);
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

// Every entry is one line of UTF-8 text, whatever its message holds: a line break in the message
// from |from| on is written as the two characters "\r" or "\n", and a byte that starts no UTF-8
// sequence as U+FFFD. Text from outside (a page's request, a server's reply) can then neither
// pass for an entry of its own nor spoil the file for a reader.
void KeepOneLineOfUtf8(std::string& text, size_t from) {
  size_t i = from;
  while (i < text.size() && text[i] != '\r' && text[i] != '\n' &&
         static_cast<unsigned char>(text[i]) < 0x80)
    ++i;
  if (i == text.size()) return;  // the usual message: nothing to change
  std::string out(text, 0, i);
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      out.append(c == '\r' ? "\\r" : "\\n");
      ++i;
      continue;
    }
    const size_t length = Utf8SequenceAt(text, i);
    if (length == 0) {
      out.append("\xEF\xBF\xBD");
      ++i;
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  text.swap(out);
}

// How long an append waits for another process's append to the same file.
// An append takes well under a millisecond; when the file stays refused
// longer (the holder is descheduled, or a viewer that shares no writing keeps
// it open) the line waits in the backlog instead, so that no log call holds
// up its thread: the client's UI thread logs on every request.
constexpr Log_Impl::Wait kAppendWait = {3.0, 3.0};
constexpr Log_Impl::Wait kNoWait = {0.0, 0.0};
// At the logger's end, lines still waiting get a last chance: no thread waits
// for that call. While the file keeps growing, the other processes are taking
// their turns and one of them will leave it to us, however busy the machine;
// a file that stands still is held by a viewer, which is not waited out.
constexpr Log_Impl::Wait kLastAppendWait = {100.0, 3000.0};

double MillisecondsSince(const LARGE_INTEGER& start) {
  LARGE_INTEGER now, frequency;
  ::QueryPerformanceCounter(&now);
  ::QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

HANDLE CreateForAppend(const std::wstring& path, DWORD share) {
  return ::CreateFileW(path.c_str(), FILE_APPEND_DATA, share, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The file's size, or -1 when it cannot be read.
int64_t SizeOf(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Opens the log for appending while an appender of another program that shares writing keeps it
// open, and takes the program's turn at it: our processes that open it so no longer refuse each
// other, and two appends at once can land on one offset. An exclusive lock on one byte far past
// any log's end is the turn; it ends with the handle. Where no lock can be taken at all (a file
// system without locks; Windows, which serialises appends of append-only handles itself, refuses
// one to such a handle), the append goes on without it. No handle, and `refused`, when the turn
// does not come within `wait_ms`.
constexpr DWORD kTurnByteHigh = 0x7FFFFFFF;

HANDLE OpenBesideSharingWriter(const std::wstring& path, double wait_ms, bool& refused) {
  ScopedHandle file(CreateForAppend(path, FILE_SHARE_READ | FILE_SHARE_WRITE));
  if (!file.IsValid()) {
    refused = ::GetLastError() == ERROR_SHARING_VIOLATION;
    return INVALID_HANDLE_VALUE;
  }
  LARGE_INTEGER start;
  ::QueryPerformanceCounter(&start);
  for (;;) {
    OVERLAPPED at = {};
    at.OffsetHigh = kTurnByteHigh;
    if (::LockFileEx(file.Get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                     &at) ||
        ::GetLastError() != ERROR_LOCK_VIOLATION)
      return file.Release();
    if (MillisecondsSince(start) >= wait_ms) break;
    ::SwitchToThread();
  }
  refused = true;
  return INVALID_HANDLE_VALUE;
}

// Opens the log for appending with write sharing refused: the open is the
// lock between processes (KeepFileTail takes the same lock for a trim). While
// one process appends, the others' opens fail with a sharing violation and
// are retried for a moment, so lines from several processes neither tear nor
// get lost, only the first of them writes the byte-order mark, and an append
// that meets no other writer costs nothing extra. Readers that share writing
// (log viewers) are not disturbed. `refused` tells a file that another
// process holds (the line can wait) from one that cannot be opened at all.
HANDLE OpenForAppend(const std::wstring& path, const Log_Impl::Wait& wait, bool& refused) {
  LARGE_INTEGER start, last_growth;
  ::QueryPerformanceCounter(&start);
  last_growth = start;
  // A wait that stops when the file stands still watches its size; a wait
  // with one limit needs no look at it.
  const bool watch_growth = wait.still_ms < wait.most_ms;
  int64_t size = watch_growth ? SizeOf(path) : -1;
  for (;;) {
    HANDLE file = CreateForAppend(path, FILE_SHARE_READ);
    if (file != INVALID_HANDLE_VALUE) return file;
    if (::GetLastError() != ERROR_SHARING_VIOLATION) {
      refused = false;
      return INVALID_HANDLE_VALUE;
    }
    if (watch_growth) {
      const int64_t now_size = SizeOf(path);
      if (now_size != size) {
        size = now_size;
        ::QueryPerformanceCounter(&last_growth);
      }
    }
    if (MillisecondsSince(last_growth) >= wait.still_ms || MillisecondsSince(start) >= wait.most_ms)
      break;
    ::SwitchToThread();
  }
  // A writer that shares writing keeps the file open: share it too rather
  // than hold the line back.
  return OpenBesideSharingWriter(path, wait.still_ms, refused);
}

bool WriteAll(HANDLE file, const char* data, size_t size) {
  while (size > 0) {
    DWORD written = 0;
    if (!::WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) || written == 0)
      return false;
    data += written;
    size -= written;
  }
  return true;
}

}  // namespace

Log_Impl* Log_Impl::GetInstance() {
  if (void* instance = g_log_guard.Peek()) return static_cast<Log_Impl*>(instance);
  if (!AtExitManager::IsActive()) {
    // Too early or too late: the logger lives on the at-exit manager, so it is
    // neither recreated nor waited for; lines are dropped.
    if (!g_reported_missing_manager.exchange(true))
      ReportLifetimeMisuse("Tried to log without an AtExitManager; log lines are dropped");
    return Inert();
  }
  void* instance = g_log_guard.GetOrCreate([]() -> void* {
    std::unique_ptr<Log_Impl> log(new Log_Impl());
    if (!AtExitManager::RegisterCallback(&Log_Impl::DestroyAtExit, nullptr)) return nullptr;
    return log.release();
  });
  return instance ? static_cast<Log_Impl*>(instance) : Inert();
}

void Log_Impl::DestroyAtExit(void*) { delete static_cast<Log_Impl*>(g_log_guard.Reset()); }

Log_Impl* Log_Impl::Inert() {
  // Built once in static storage and never destroyed: usable from static
  // destructors and late threads.
  alignas(Log_Impl) static unsigned char storage[sizeof(Log_Impl)];
  static Log_Impl* const inert = new (storage) Log_Impl(InertTag());
  return inert;
}

Log_Impl::Log_Impl() : flags_(kDefaultFlags), descriptor_(-1), level_(LV_KER), inert_(false) {}

Log_Impl::Log_Impl(InertTag) : flags_(kDefaultFlags), descriptor_(-1), level_(-1), inert_(true) {}

Log_Impl::~Log_Impl() {
  // Lines still waiting for their file get one more try; when it is still
  // refused they are lost with the process (the debugger saw them already).
  if (inert_) return;
  ScopedLock lock(lock_);
  if (backlog_.empty()) return;
  const uint32_t flags = flags_.load();
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  Target target;
  if (!(flags & LOG_DESCRIPTOR) && DecideTarget(flags, now, target)) {
    try {
      AppendToFile(flags, now, target.path, std::string(), kLastAppendWait);
    } catch (const std::bad_alloc&) {
    }
  }
}

const char* Log_Impl::GetVersion() const { return kVersion; }

void Log_Impl::AddFlags(uint32_t flags) {
  if (inert_ || (flags & LOG_DESCRIPTOR)) return;
  flags_.fetch_or(flags);
}

void Log_Impl::RemoveFlags(uint32_t flags) {
  if (inert_ || (flags & LOG_DESCRIPTOR)) return;
  flags_.fetch_and(~flags);
}

void Log_Impl::SetLevel(int level) {
  if (!inert_) level_.store(level);
}

int Log_Impl::GetLevel() const { return level_.load(std::memory_order_relaxed); }

void Log_Impl::SetFileName(const wchar_t* name) {
  if (inert_ || !name) return;
  ScopedLock lock(lock_);
  file_name_ = name;
}

const wchar_t* Log_Impl::GetDirectory() const {
  if (flags_.load() & LOG_DESCRIPTOR) return nullptr;
  return directory_.c_str();
}

void Log_Impl::SetDirectory(const wchar_t* directory) {
  if (inert_ || !directory) return;
  ScopedLock lock(lock_);
  directory_ = directory;
  flags_.fetch_and(~static_cast<uint32_t>(LOG_DESCRIPTOR));
}

void Log_Impl::SetDescriptor(int descriptor) {
  if (inert_ || descriptor < 0) return;
  ScopedLock lock(lock_);
  directory_.clear();
  file_name_.clear();
  descriptor_ = descriptor;
  flags_.fetch_or(LOG_DESCRIPTOR);
}

int Log_Impl::GetDescriptor() const {
  return (flags_.load() & LOG_DESCRIPTOR) ? descriptor_ : -1;
}

void Log_Impl::Write(int level, const char* file, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteV(level, file, line, format, args);
  va_end(args);
}

template <typename AppendBody>
void Log_Impl::WriteEntry(int level, const char* file, int line, AppendBody append_body) {
  const int error_number = errno;
  if (inert_ || level > GetLevel()) return;
  const uint32_t flags = flags_.load();
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  Target target;
  if (!DecideTarget(flags, now, target)) return;
  try {
    std::string text;
    text.reserve(256);
    AppendHeader(text, flags, now, level, file, line, error_number);
    const size_t body = text.size();
    append_body(text);  // a message that cannot be formatted stays empty
    KeepOneLineOfUtf8(text, body);
    text.append("\r\n");
    Emit(flags, now, target, text);
  } catch (const std::bad_alloc&) {
    // Out of memory: the line is lost, the program goes on.
  }
}

void Log_Impl::WriteV(int level, const char* file, int line, const char* format,
                      va_list args) {
  WriteEntry(level, file, line, [format, args](std::string& text) {
    va_list copy;
    va_copy(copy, args);
    AppendPrintfV(text, format, copy);
    va_end(copy);
  });
}

void Log_Impl::WriteVW(int level, const char* file, int line, const wchar_t* format,
                       va_list args) {
  WriteEntry(level, file, line, [format, args](std::string& text) {
    va_list copy;
    va_copy(copy, args);
    std::wstring body;
    AppendPrintfVW(body, format, copy);
    va_end(copy);
    text.append(UTF16ToUTF8(body));
  });
}

bool Log_Impl::DecideTarget(uint32_t flags, const SYSTEMTIME& now, Target& target) const {
  ScopedLock lock(lock_);
  if (flags & LOG_DESCRIPTOR) {
    target.descriptor = descriptor_;
    return descriptor_ >= 0;
  }
  std::wstring name;
  if (!(flags & LOG_PLAIN_NAME))
    name = StringPrintfW(L"%04d%02d%02d_", now.wYear, now.wMonth, now.wDay);
  name += file_name_;
  name += L".txt";
  return ReplaceFileName(directory_, name, target.path);
}

void Log_Impl::AppendHeader(std::string& text, uint32_t flags, const SYSTEMTIME& now,
                            int level, const char* file, int line, int error_number) const {
  if (flags & (LOG_DATE | LOG_TIME | LOG_STAMP_MS)) {
    const unsigned pid = static_cast<unsigned>(::GetCurrentProcessId());
    const unsigned tid = static_cast<unsigned>(::GetCurrentThreadId());
    if (flags & LOG_STAMP_MS) {
      AppendPrintf(text, "[%04d-%02d-%02d %02d:%02d:%02d:%03d %u/%u", now.wYear, now.wMonth,
                   now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds, pid, tid);
    } else {
      text.push_back('[');
      if (flags & LOG_DATE) AppendPrintf(text, "%04d-%02d-%02d", now.wYear, now.wMonth, now.wDay);
      if (flags & LOG_TIME) {
        if (flags & LOG_DATE) text.push_back(' ');
        AppendPrintf(text, "%02d:%02d:%02d", now.wHour, now.wMinute, now.wSecond);
      }
      AppendPrintf(text, " %u/%u", pid, tid);
    }
  }
  if (flags & LOG_FILE) {
    text.push_back(' ');
    text.append(BaseName(file));
  }
  if (flags & LOG_LINE) AppendPrintf(text, ":%d", line);
  AppendPrintf(text, " %s] ", LevelName(level));
  if (flags & LOG_ERRNO_TEXT) {
    const char* message = strerror(error_number);
    std::string message_text(message ? message : "");
    if (message_text.size() > kMaxErrnoText) message_text.resize(kMaxErrnoText);
    AppendPrintf(text, " {%d:%s}\r\n", error_number, message_text.c_str());
  } else if (flags & LOG_ERRNO) {
    AppendPrintf(text, " {%d}\r\n", error_number);
  }
}

void Log_Impl::Emit(uint32_t flags, const SYSTEMTIME& now, const Target& target,
                    const std::string& text) {
  bool kept;
  if (target.descriptor >= 0) {
    ScopedLock lock(lock_);
    _write(target.descriptor, text.data(), static_cast<unsigned>(text.size()));
    kept = true;
  } else {
    // The threads of this process take turns before the open, so that only
    // other processes ever meet the file locked.
    ScopedLock lock(lock_);
    // Once lines wait, the file is known to be refused: a single try each.
    kept = AppendToFile(flags, now, target.path, text, backlog_.empty() ? kAppendWait : kNoWait);
  }
  if (kept && (flags & LOG_DEBUGGER)) ::OutputDebugStringA(text.c_str());
}

bool Log_Impl::AppendToFile(uint32_t flags, const SYSTEMTIME& now, const std::wstring& path,
                            const std::string& text, const Wait& wait) {
  bool refused = false;
  ScopedHandle file(OpenForAppend(path, wait, refused));
  if (!file.IsValid()) {
    if (!refused) return false;  // lost, for the debugger too
    if (!text.empty()) backlog_.Push(text);
    return true;
  }
  // The mark is decided from the opened file, which no other writer holds,
  // so that two first lines at once cannot both write one. Waiting lines go
  // first, in one write with the new one.
  std::string batch;
  LARGE_INTEGER size = {};
  if (::GetFileSizeEx(file.Get(), &size) && size.QuadPart == 0) batch.append(kByteOrderMark);
  if (!backlog_.empty()) TakeBacklog(flags, now, batch);
  if (batch.empty()) {
    WriteAll(file.Get(), text.data(), text.size());
  } else {
    batch.append(text);
    WriteAll(file.Get(), batch.data(), batch.size());
  }
  return true;
}

void Log_Impl::TakeBacklog(uint32_t flags, const SYSTEMTIME& now, std::string& batch) {
  if (const size_t dropped = backlog_.dropped()) {
    // Where the dropped lines would have been, one line of our own says so.
    AppendHeader(batch, flags & ~static_cast<uint32_t>(LOG_ERRNO | LOG_ERRNO_TEXT), now, LV_WAR,
                 __FILE__, __LINE__, 0);
    AppendPrintf(batch, "%u log lines were dropped while the file was refused\r\n",
                 static_cast<unsigned>(dropped));
  }
  backlog_.TakeInto(batch);
}

void LogWrite(const LogSite& site, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Log_Impl::GetInstance()->WriteV(site.level, site.file, site.line, format, args);
  va_end(args);
}

void LogWriteW(const LogSite& site, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  Log_Impl::GetInstance()->WriteVW(site.level, site.file, site.line, format, args);
  va_end(args);
}

}  // namespace velt
