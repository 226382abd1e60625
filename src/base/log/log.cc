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

// How long an append waits for another process's append to the same file
// before it shares the file anyway. An append takes well under a millisecond,
// but on a busy machine the process holding the file can be descheduled for
// hundreds of milliseconds, and sharing then tears and loses lines.
constexpr DWORD kAppendWaitMs = 1000;
// A file refused that long is held by something else (a viewer that shares
// no writing): lines in the next few seconds try once instead of waiting.
constexpr ULONGLONG kRefusedPauseMs = 5000;
std::atomic<ULONGLONG> g_refused_until{0};

HANDLE CreateForAppend(const std::wstring& path, DWORD share) {
  return ::CreateFileW(path.c_str(), FILE_APPEND_DATA, share, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Opens the log for appending with write sharing refused: the open is the
// lock between processes. While one process appends, the others' opens fail
// with a sharing violation and are retried, so lines from several processes
// neither tear nor get lost, only the first of them writes the byte-order
// mark, and an append that meets no other writer costs nothing extra.
// Readers that share writing (log viewers) are not disturbed.
HANDLE OpenForAppend(const std::wstring& path) {
  const ULONGLONG start = ::GetTickCount64();
  const bool may_wait = start >= g_refused_until.load();
  for (int attempt = 0;; ++attempt) {
    HANDLE file = CreateForAppend(path, FILE_SHARE_READ);
    if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_SHARING_VIOLATION)
      return file;
    if (!may_wait) break;
    if (::GetTickCount64() - start > kAppendWaitMs) {
      g_refused_until.store(::GetTickCount64() + kRefusedPauseMs);
      break;
    }
    ::Sleep(attempt < 16 ? 0 : 1);
  }
  // Somebody keeps the file open for writing: share it rather than lose the line.
  return CreateForAppend(path, FILE_SHARE_READ | FILE_SHARE_WRITE);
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

Log_Impl::~Log_Impl() = default;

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
    append_body(text);  // a message that cannot be formatted stays empty
    text.append("\r\n");
    Emit(flags, target, text);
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

void Log_Impl::Emit(uint32_t flags, const Target& target, const std::string& text) {
  if (target.descriptor >= 0) {
    ScopedLock lock(lock_);
    _write(target.descriptor, text.data(), static_cast<unsigned>(text.size()));
  } else {
    // The threads of this process take turns before the open, so that only
    // other processes ever meet the file locked.
    ScopedLock lock(lock_);
    ScopedHandle file(OpenForAppend(target.path));
    if (!file.IsValid()) return;  // lost, for the debugger too
    // The mark is decided from the opened file, which no other writer holds,
    // so that two first lines at once cannot both write one.
    LARGE_INTEGER size = {};
    if (::GetFileSizeEx(file.Get(), &size) && size.QuadPart == 0) {
      std::string first(kByteOrderMark);
      first.append(text);
      WriteAll(file.Get(), first.data(), first.size());
    } else {
      WriteAll(file.Get(), text.data(), text.size());
    }
  }
  if (flags & LOG_DEBUGGER) ::OutputDebugStringA(text.c_str());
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
