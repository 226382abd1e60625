#ifndef HTTPCORE_HTTP_EXCHANGE_H_
#define HTTPCORE_HTTP_EXCHANGE_H_

#include <stdint.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

// One HTTP(S) exchange over WinHTTP, shared by the stand-ins that need the
// network. Only loopback hosts are contacted: this machine has no other
// network, and a stand-in must never reach one. Certificates are verified.
namespace httpcore {

enum class NetError {
  kNone,
  kFailed,
  kInvalidUrl,
  kUnknownScheme,
  kNameNotResolved,  // also every host that is not loopback
  kConnectionRefused,
  kConnectionReset,
  kTimedOut,
  kInvalidResponse,
  kAborted,  // cancelled, or the sink refused the data
  kSslProtocol,
  kCertCommonNameInvalid,
  kCertDateInvalid,
  kCertAuthorityInvalid,
  kCertRevoked,
};

bool IsCertificateError(NetError error);

// "127.0.0.1", "localhost" and "::1" (any case, bracketed or not).
bool IsLoopbackHost(const std::wstring& host);

struct ExchangeRequest {
  std::wstring url;
  std::wstring method = L"GET";
  std::string body;
  std::vector<std::pair<std::wstring, std::wstring>> headers;
  const wchar_t* user_agent = L"httpcore/1.0";
  bool ignore_cert_errors = false;
  // WinHTTP's own time-out per step (resolve, connect, send, receive); 0 for none.
  int step_timeout_ms = 30000;
  // GetTickCount64() value at which the exchange gives up as kTimedOut; 0 for
  // none. Enforced here: the platform's own time-outs are not reliable.
  uint64_t deadline = 0;
  // Set from another thread to give up as kAborted within about 100 ms.
  const std::atomic<bool>* cancel = nullptr;
};

struct ResponseHead {
  int status = 0;
  std::wstring status_text;
  std::wstring content_type;
  std::wstring raw_headers;     // CRLF-separated, with the status line
  int64_t content_length = -1;  // -1 when the answer gives none
};

// Receives the answer on the exchange's thread. Returning false stops the
// exchange with kAborted.
class ResponseSink {
 public:
  virtual ~ResponseSink() = default;
  virtual bool OnHead(const ResponseHead& head) { return true; }
  virtual bool OnData(const char* data, size_t size) = 0;
};

// One exchange, redirects not followed (a 3xx is the answer), blocking the
// calling thread. Some platforms (Wine) report a refused certificate only as a
// failed secure channel; a probe that ignores certificate errors and stops at
// the answer's head then tells the two apart.
NetError Exchange(const ExchangeRequest& request, ResponseSink* sink);

}  // namespace httpcore

#endif  // HTTPCORE_HTTP_EXCHANGE_H_
