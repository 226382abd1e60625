/*
 * Runs one Request as an httpcore exchange on its worker thread and turns the outcome into the
 * single completion. ReportingSink receives the response head and body chunks. It keeps the body
 * in memory or writes it to the download file, and sends progress and speed reports as data
 * arrives. Run then closes the file, sends the transfer report, picks the status, writes one log
 * line and calls Complete. The removed flag serves as the exchange's cancel flag and is checked
 * both before and after the exchange.
 */
#include "request.h"

#include <windows.h>

#include <memory>

#include "http_log.h"
#include "httpcore/http_exchange.h"
#include "utf8.h"

namespace weft {
namespace {

// Gives the log a short text for each error. The four certificate errors share one text, and
// kFailed, like any value not listed, falls through to "failed".
const char* ErrorText(httpcore::NetError e) {
  using httpcore::NetError;
  switch (e) {
    case NetError::kNone: return "ok";
    case NetError::kInvalidUrl: return "invalid address";
    case NetError::kUnknownScheme: return "unknown scheme";
    case NetError::kNameNotResolved: return "name not resolved";
    case NetError::kConnectionRefused: return "connection refused";
    case NetError::kConnectionReset: return "connection reset";
    case NetError::kTimedOut: return "timed out";
    case NetError::kInvalidResponse: return "invalid response";
    case NetError::kAborted: return "aborted";
    case NetError::kSslProtocol: return "secure channel failed";
    case NetError::kCertCommonNameInvalid:
    case NetError::kCertDateInvalid:
    case NetError::kCertAuthorityInvalid:
    case NetError::kCertRevoked: return "certificate refused";
    case NetError::kFailed: break;
  }
  return "failed";
}

// Converts two millisecond tick counts to seconds; an equal or reversed pair gives 0, so no caller
// divides by zero. For example, 1000 to 3500 gives 2.5.
double Seconds(uint64_t from, uint64_t to) { return to > from ? (to - from) / 1000.0 : 0.0; }

// Keeps the answer (in memory or in the download file) and makes the reports.
class ReportingSink : public httpcore::ResponseSink {
 public:
  ReportingSink(Request* request, uint64_t start) : r_(request), start_(start), tick_(start) {}

  // Called once the status line and headers are in; returning false stops the exchange. A range
  // download appends, creating the file if absent, and any other download truncates it. Either way
  // the body is stored whatever the status.
  bool OnHead(const httpcore::ResponseHead& head) override {
    got_head = true;
    status = head.status;
    // A missing or zero Content-Length becomes 0, the "unknown" total of the progress report.
    total_ = head.content_length > 0 ? static_cast<double>(head.content_length) : 0.0;
    if (!r_->download)
      return true;
    const bool append = r_->range_start >= 0;
    file_.reset(::CreateFileW(Utf8ToWide(r_->file_path).c_str(),
                              append ? FILE_APPEND_DATA : GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              append ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr));
    if (file_.get() == INVALID_HANDLE_VALUE) {
      file_error = true;
      return false;
    }
    return true;
  }

  bool OnData(const char* data, size_t size) override {
    if (r_->download) {
      DWORD written = 0;
      // A short write also counts as a failure. Returning false stops the transfer, and Run then
      // reports FILE_ERROR.
      if (!::WriteFile(file_.get(), data, static_cast<DWORD>(size), &written, nullptr) ||
          written != size) {
        file_error = true;
        return false;
      }
    } else {
      body.append(data, size);
    }
    received_ += size;
    ReportProgress();
    ReportSpeed();
    return true;
  }

  // Closes the download file, so that whoever gets the completion can move or delete it.
  void CloseFile() { file_.reset(); }

  // Nothing is reported without a head, so a request that got no response makes no transfer
  // report. The speeds are averages over the whole run: for example, 2,000,000 bytes in 4 s give
  // 500,000 bytes per second.
  void ReportTransfer(uint64_t now) {
    if (!r_->reports.transfer || !got_head)
      return;
    const double seconds = Seconds(start_, now);
    const double sent = static_cast<double>(r_->body.size());
    r_->reports.transfer(r_->reports.transfer_data, received_, seconds,
                         seconds > 0 ? sent / seconds : 0, seconds > 0 ? received_ / seconds : 0);
  }

  bool got_head = false;
  int status = 0;
  bool file_error = false;
  std::string body;

 private:
  struct FileCloser {
    void operator()(HANDLE h) const {
      if (h && h != INVALID_HANDLE_VALUE)
        ::CloseHandle(h);
    }
  };

  void ReportProgress() {
    if (r_->reports.progress) {
      const double sent = static_cast<double>(r_->body.size());
      // Both the bytes to send and the bytes sent are the whole body size, because the body is
      // already sent when response data arrives.
      r_->reports.progress(r_->reports.progress_data, sent, sent, total_, received_);
    }
  }

  // About once a second: the bytes of the last interval over its length.
  void ReportSpeed() {
    const uint64_t now = ::GetTickCount64();
    // Checked on every chunk; nothing happens until 1000 ms have passed since the last report. The
    // upload speed is always reported as 0.
    if (!r_->reports.speed || now - tick_ < 1000)
      return;
    const double seconds = Seconds(tick_, now);
    // For example, 300,000 bytes received in the 1,500 ms since the last tick give 200,000 bytes
    // per second.
    r_->reports.speed(r_->reports.speed_data, 0,
                      seconds > 0 ? (received_ - tick_received_) / seconds : 0);
    tick_ = now;
    tick_received_ = received_;
  }

  Request* r_;
  uint64_t start_;
  uint64_t tick_;
  double total_ = 0;
  double received_ = 0;
  double tick_received_ = 0;
  std::unique_ptr<void, FileCloser> file_{nullptr};
};

}  // namespace

void Request::Run() {
  const uint64_t start = ::GetTickCount64();
  // A request that is already removed when its thread starts (removed before starting, or swept up
  // by uninit) completes at once. It does no network work and writes no log line.
  if (removed) {
    Complete(false, TOVN_HTTP_STATUS_REMOVED, std::string());
    return;
  }
  httpcore::ExchangeRequest exchange;
  exchange.url = Utf8ToWide(url);
  exchange.method = Utf8ToWide(method);
  exchange.body = body;
  for (const auto& h : headers)
    exchange.headers.emplace_back(Utf8ToWide(h.first), Utf8ToWide(h.second));
  if (range_start >= 0)
    exchange.headers.emplace_back(
        L"Range", L"bytes=" + std::to_wstring(range_start) + L"-" +
                      (range_end >= 0 ? std::to_wstring(range_end) : std::wstring()));
  exchange.user_agent = L"weft/1.0";
  // An absolute deadline on the same tick clock as start, or 0 for none.
  exchange.deadline = timeout_ms > 0 ? start + static_cast<uint64_t>(timeout_ms) : 0;
  // Without a time-out of its own a request waits as long as it takes (a
  // remove or uninit still ends it).
  exchange.step_timeout_ms = timeout_ms > 0 ? timeout_ms : 0;
  exchange.cancel = &removed;

  ReportingSink sink(this, start);
  const httpcore::NetError error = httpcore::Exchange(exchange, &sink);
  // Closed before the transfer report and the completion, so the caller can move or delete the
  // file from inside them.
  sink.CloseFile();
  const uint64_t end = ::GetTickCount64();
  sink.ReportTransfer(end);

  bool ok = error == httpcore::NetError::kNone;
  int status = 0;
  std::string outcome;
  // Precedence: a remove wins over everything, even over a whole response that arrived before the
  // flag was seen. A file error comes next, then an unusable address (ok stays false), then the
  // HTTP status, then any other network error.
  if (removed) {
    ok = false;
    status = TOVN_HTTP_STATUS_REMOVED;
    outcome = "removed";
  } else if (sink.file_error) {
    ok = false;
    status = TOVN_HTTP_STATUS_FILE_ERROR;
    outcome = "cannot write the file";
  } else if (error == httpcore::NetError::kInvalidUrl ||
             error == httpcore::NetError::kUnknownScheme) {
    status = TOVN_HTTP_STATUS_BAD_REQUEST;
    outcome = ErrorText(error);
  } else if (ok) {
    status = sink.status;
    outcome = "status " + std::to_string(status);
  } else {
    status = TOVN_HTTP_STATUS_NO_ANSWER;
    outcome = ErrorText(error);
  }
  HttpLog::Get().Write("#" + std::to_string(id) + " " + method + " " + HttpLog::Redact(url) +
                       " -> " + outcome + ", " + std::to_string(end - start) + " ms");
  // Only a successful request hands over the body; a failed one passes an empty string.
  Complete(ok, status, ok ? sink.body : std::string());
}

// The request kind picks one of the two callbacks. When that callback is null, nothing is called,
// but the request still ends.
void Request::Complete(bool ok, int status, const std::string& response_body) {
  if (download) {
    if (completion)
      completion(user_data, ok, status);
  } else if (response) {
    response(user_data, ok, status, response_body.c_str());
  }
}

}  // namespace weft
