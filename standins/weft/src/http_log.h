#ifndef WEFT_HTTP_LOG_H_
#define WEFT_HTTP_LOG_H_

#include <mutex>
#include <string>

namespace weft {

// The library's request log: one line per finished request with its id,
// method, address without query or fragment, result and time taken. Header
// values, query texts and bodies are never written: they carry tokens.
class HttpLog {
 public:
  static HttpLog& Get();

  // Appends to |utf8_path| from now on; false when the file cannot be opened.
  bool Open(const std::string& utf8_path);
  bool IsOpen();
  void Close();

  void Write(const std::string& line);

  // "scheme://host:port/path" of |url|: what may be logged of an address.
  static std::string Redact(const std::string& url);

 private:
  std::mutex lock_;
  std::wstring path_;
};

}  // namespace weft

#endif  // WEFT_HTTP_LOG_H_
