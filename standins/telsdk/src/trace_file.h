#ifndef TELSDK_TRACE_FILE_H_
#define TELSDK_TRACE_FILE_H_

#include <mutex>
#include <string>

namespace telsdk {

// The SDK's trace: one line per call into the SDK, appended to the file named by SetTraceFlag.
// Callers never hand it a password or key. Any thread.
class TraceFile {
 public:
  void Open(const std::string& utf8_path);
  void Close();
  void Line(const std::string& text);

 private:
  std::mutex lock_;
  std::wstring path_;
};

}  // namespace telsdk

#endif  // TELSDK_TRACE_FILE_H_
