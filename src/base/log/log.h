// The process logger: appends one formatted line per entry to a UTF-8 text
// file (which starts with a byte-order mark) or to a descriptor handed over by
// the program, optionally also to the debugger. Created on first use by any
// thread, destroyed by the at-exit manager.
//
//   VLOG(LV_APP, "[api]img.call %s", name.c_str());
//   VLOGW(LV_ERR, L"cannot open %s", path.c_str());   // wide "%s": wide string
//
// The level is checked first; the arguments are only formatted when the line
// is written. Formats are fixed texts; outside text is only ever an argument.
//
// Thread rules: any thread may log, at any time while the at-exit manager
// lives; a call never waits for the file for more than a few milliseconds.
// The file is opened, appended to and closed for every line, the open
// refusing write sharing: that is the lock between the processes that log to
// one file (and KeepFileTail takes it too). While the file stays refused
// (another program holds it without sharing writing), lines wait in the
// logger's bounded backlog (LogBacklog) and are appended in order at the next
// open that succeeds. At the logger's destruction (by the at-exit manager)
// lines still waiting get one more try, retried while the file keeps growing
// (the other processes' turns; at most 3 s) and until it has stood still for
// 100 ms; when the file is still refused then, they are lost with the process.
#ifndef BASE_LOG_LOG_H_
#define BASE_LOG_LOG_H_

#include <windows.h>

#include <stdarg.h>
#include <stdint.h>

#include <atomic>
#include <string>

#include "base/log/log_backlog.h"
#include "base/synchronization/lock.h"
#include "base/util/string_util.h"

namespace velt {

// Levels live in an inline namespace so that the log macros can name them
// unqualified at any call site (VLOG(LV_APP, ...)) while velt::LV_APP works too.
inline namespace log_levels {
enum LogLevel {
  LV_KER = 0,
  LV_ASS = 1,
  LV_ERR = 2,
  LV_WAR = 3,
  LV_INT = 4,
  LV_APP = 5,
  LV_PRO = 6,
};
}  // namespace log_levels

enum LogFlag : uint32_t {
  LOG_DATE = 0x1,
  LOG_TIME = 0x2,
  LOG_STAMP_MS = 0x4,     // full stamp with milliseconds instead of date and time
  LOG_FILE = 0x8,         // source file base name
  LOG_LINE = 0x10,        // source line number
  LOG_ERRNO = 0x20,       // errno at the end of the header
  LOG_ERRNO_TEXT = 0x40,  // errno with its text (wins over LOG_ERRNO)
  LOG_DESCRIPTOR = 0x100, // write to the descriptor (set only by SetDescriptor)
  LOG_PLAIN_NAME = 0x200, // "<name>.txt" without the date prefix
  LOG_DEBUGGER = 0x800,   // also OutputDebugStringA
};

// What a log statement passes: its level and where it stands in the source.
struct LogSite {
  int level;
  int line;
  const char* file;
};

class LogInterface {
 public:
  virtual const char* GetVersion() const = 0;
  // A request containing LOG_DESCRIPTOR is ignored.
  virtual void AddFlags(uint32_t flags) = 0;
  virtual void RemoveFlags(uint32_t flags) = 0;
  virtual void SetLevel(int level) = 0;
  virtual int GetLevel() const = 0;
  // Name without extension; null is ignored.
  virtual void SetFileName(const wchar_t* name) = 0;
  // Null in descriptor mode.
  virtual const wchar_t* GetDirectory() const = 0;
  // Directory with its trailing separator; null is ignored. Leaves descriptor mode.
  virtual void SetDirectory(const wchar_t* directory) = 0;
  // A negative descriptor is ignored. Enters descriptor mode and clears the
  // directory and file name; the descriptor is never closed by the logger.
  virtual void SetDescriptor(int descriptor) = 0;
  virtual int GetDescriptor() const = 0;
  virtual void Write(int level, const char* file, int line, const char* format, ...)
      VELT_PRINTF_FORMAT(5, 6) = 0;
  virtual void WriteVW(int level, const char* file, int line, const wchar_t* format,
                       va_list args) = 0;
  virtual void WriteV(int level, const char* file, int line, const char* format,
                      va_list args) VELT_PRINTF_FORMAT(5, 0) = 0;
  virtual ~LogInterface() = default;
};

class Log_Impl : public LogInterface {
 public:
  // Flags of a fresh logger: date, time, file and line; level LV_KER.
  static constexpr uint32_t kDefaultFlags = LOG_DATE | LOG_TIME | LOG_FILE | LOG_LINE;

  // The process logger, created on first use. After the at-exit manager is
  // gone (or before it exists) this is an inert logger that writes nothing:
  // the process logger is never recreated then.
  static Log_Impl* GetInstance();
  // At-exit callback: deletes the process logger and empties its guard.
  static void DestroyAtExit(void* unused = nullptr);

  Log_Impl();
  ~Log_Impl() override;
  Log_Impl(const Log_Impl&) = delete;
  Log_Impl& operator=(const Log_Impl&) = delete;

  const char* GetVersion() const override;
  void AddFlags(uint32_t flags) override;
  void RemoveFlags(uint32_t flags) override;
  void SetLevel(int level) override;
  int GetLevel() const override;
  void SetFileName(const wchar_t* name) override;
  const wchar_t* GetDirectory() const override;
  void SetDirectory(const wchar_t* directory) override;
  void SetDescriptor(int descriptor) override;
  int GetDescriptor() const override;
  void Write(int level, const char* file, int line, const char* format, ...) override
      VELT_PRINTF_FORMAT(5, 6);
  void WriteVW(int level, const char* file, int line, const wchar_t* format,
               va_list args) override;
  void WriteV(int level, const char* file, int line, const char* format,
              va_list args) override VELT_PRINTF_FORMAT(5, 0);

  uint32_t GetFlags() const { return flags_.load(std::memory_order_relaxed); }
  // True for the stand-in returned while no at-exit manager exists.
  bool IsInert() const { return inert_; }

  // How long an append retries while another process holds the file: until
  // the file has not grown for `still_ms`, and never past `most_ms`.
  struct Wait {
    double still_ms;
    double most_ms;
  };

 private:
  struct InertTag {};
  explicit Log_Impl(InertTag);
  static Log_Impl* Inert();

  // Where the next line goes: a descriptor (>= 0) or a file path. False when
  // the line cannot be written anywhere.
  struct Target {
    int descriptor = -1;
    std::wstring path;
  };
  bool DecideTarget(uint32_t flags, const SYSTEMTIME& now, Target& target) const;
  void AppendHeader(std::string& text, uint32_t flags, const SYSTEMTIME& now, int level,
                    const char* file, int line, int error_number) const;
  // Writes a finished line (header, body, CR LF) to the target.
  void Emit(uint32_t flags, const SYSTEMTIME& now, const Target& target, const std::string& text);
  // Under lock_: appends the waiting lines and `text` to the file at `path`,
  // retrying as `wait` says while another process holds it, else queues
  // `text`. False when the line is lost (the file cannot be opened at all).
  bool AppendToFile(uint32_t flags, const SYSTEMTIME& now, const std::wstring& path,
                    const std::string& text, const Wait& wait);
  // Under lock_: moves the waiting lines into `batch`, led by a line that
  // counts those the full backlog dropped.
  void TakeBacklog(uint32_t flags, const SYSTEMTIME& now, std::string& batch);
  // One entry of either format: `append_body` adds the formatted message in UTF-8.
  template <typename AppendBody>
  void WriteEntry(int level, const char* file, int line, AppendBody append_body);

  std::atomic<uint32_t> flags_;
  int descriptor_;
  std::atomic<int> level_;
  mutable CriticalSectionLock lock_;
  std::wstring directory_;
  std::wstring file_name_;
  LogBacklog backlog_;  // guarded by lock_
  const bool inert_;
};

// Back ends of the log macros: obtain the logger and write one entry.
void LogWrite(const LogSite& site, const char* format, ...) VELT_PRINTF_FORMAT(2, 3);
void LogWriteW(const LogSite& site, const wchar_t* format, ...);

// True when a line of `level` would be written now.
inline bool LogLevelEnabled(int level) { return Log_Impl::GetInstance()->GetLevel() >= level; }

// Keeps only the last `keep` bytes of the file at `path` once its size has
// reached `limit`: the one trim for every log, ours and other components'.
// The tail is moved to the start of the file and the file cut behind it, under
// the same cross-process lock as the logger's appends, so lines that other
// processes log meanwhile wait and follow the tail. The file is never deleted
// or replaced, so readers holding it open (with delete sharing or not) keep
// it. No effect when the file is missing, smaller than `limit` or `keep`, or
// held for more than a moment by a writer of its own. A read or write error
// half-way (not seen in practice) leaves the moved part ahead of the rest.
void KeepFileTail(const wchar_t* path, int64_t limit, int64_t keep);
inline void KeepFileTail(const std::wstring& path, int64_t limit, int64_t keep) {
  KeepFileTail(path.c_str(), limit, keep);
}
// Makes sure the logger exists, then KeepFileTail. A null path is ignored.
void ShrinkLogFile(const wchar_t* path, int64_t limit, int64_t keep);
inline void ShrinkLogFile(const std::wstring& path, int64_t limit, int64_t keep) {
  ShrinkLogFile(path.c_str(), limit, keep);
}

}  // namespace velt

// VLOG(level, format, args...) with a narrow (UTF-8) format;
// VLOGW(level, format, args...) with a wide one.
#define VLOG(level, ...)                                                              \
  do {                                                                                \
    using namespace ::velt::log_levels;                                               \
    const int velt_log_level_ = (level);                                              \
    if (::velt::LogLevelEnabled(velt_log_level_))                                     \
      ::velt::LogWrite(::velt::LogSite{velt_log_level_, __LINE__, __FILE__}, __VA_ARGS__); \
  } while (0)

#define VLOGW(level, ...)                                                              \
  do {                                                                                 \
    using namespace ::velt::log_levels;                                                \
    const int velt_log_level_ = (level);                                               \
    if (::velt::LogLevelEnabled(velt_log_level_))                                      \
      ::velt::LogWriteW(::velt::LogSite{velt_log_level_, __LINE__, __FILE__}, __VA_ARGS__); \
  } while (0)

#endif  // BASE_LOG_LOG_H_
