#pragma once

#include <sstream>
#include <string>

#include "include/base/cef_bind.h"

namespace cefstandin {
// Appends a line to the engine log file named in the settings.
void WriteEngineLog(int severity, const char* file, int line, const std::string& text);

class LogMessage {
 public:
  LogMessage(int severity, const char* file, int line) : severity_(severity), file_(file), line_(line) {}
  ~LogMessage() { WriteEngineLog(severity_, file_, line_, stream_.str()); }
  std::ostream& stream() { return stream_; }

 private:
  int severity_;
  const char* file_;
  int line_;
  std::ostringstream stream_;
};

class LogVoidify {
 public:
  void operator&(std::ostream&) {}
};
}  // namespace cefstandin

#define CEF_LOG_SEVERITY_INFO 2
#define CEF_LOG_SEVERITY_WARNING 3
#define CEF_LOG_SEVERITY_ERROR 4
#define CEF_LOG_SEVERITY_FATAL 5

#define LOG(severity) \
  ::cefstandin::LogMessage(CEF_LOG_SEVERITY_##severity, __FILE__, __LINE__).stream()

// Fatal in every build: writes "Check failed: <condition>. " to the engine
// log and ends the process.
#define CHECK(condition)                                                  \
  do {                                                                    \
    if (!(condition))                                                     \
      ::cefstandin::FatalCheck(__FILE__, __LINE__, #condition);           \
  } while (0)

#define DCHECK(condition) CHECK(condition)
#define NOTREACHED() ::cefstandin::FatalCheck(__FILE__, __LINE__, "false")
