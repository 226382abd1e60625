/*
 * Runs one HTTP(S) exchange with WinHTTP in asynchronous mode, turning each pending call into a
 * blocking step: the call starts, then WaitStep polls the AsyncState's event in slices, checking
 * the deadline and cancel flag between them. ExchangeOnce checks the URL, scheme and loopback
 * host, opens session, connection and AsyncRequest, sends, hands the head to the sink and reads
 * the body in query-then-read rounds. AsyncState is reference-counted between the exchange and
 * WinHTTP's callback, so a step abandoned on time-out still has its event and buffer alive.
 * Exchange reruns a secure-channel failure as a head-only probe.
 */
#include "httpcore/http_exchange.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <vector>

#include "httpcore/winhttp_handle.h"

namespace httpcore {
namespace {

std::wstring Lower(std::wstring s) {
  for (auto& c : s)
    c = static_cast<wchar_t>(towlower(c));
  return s;
}

// secure_flags, gathered from secure-failure notices, matters only for the two generic certificate
// errors, which it narrows in the order common name, date, revoked.
NetError MapWinHttpError(DWORD err, DWORD secure_flags) {
  switch (err) {
    case ERROR_WINHTTP_NAME_NOT_RESOLVED: return NetError::kNameNotResolved;
    case ERROR_WINHTTP_CANNOT_CONNECT: return NetError::kConnectionRefused;
    case ERROR_WINHTTP_TIMEOUT: return NetError::kTimedOut;
    case ERROR_WINHTTP_CONNECTION_ERROR: return NetError::kConnectionReset;
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE: return NetError::kInvalidResponse;
    case ERROR_WINHTTP_OPERATION_CANCELLED: return NetError::kAborted;
    case ERROR_WINHTTP_INVALID_URL: return NetError::kInvalidUrl;
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME: return NetError::kUnknownScheme;
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID: return NetError::kCertCommonNameInvalid;
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID: return NetError::kCertDateInvalid;
    case ERROR_WINHTTP_SECURE_INVALID_CA: return NetError::kCertAuthorityInvalid;
    case ERROR_WINHTTP_SECURE_CERT_REVOKED: return NetError::kCertRevoked;
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR: return NetError::kSslProtocol;
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
      if (secure_flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID)
        return NetError::kCertCommonNameInvalid;
      if (secure_flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID)
        return NetError::kCertDateInvalid;
      if (secure_flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED)
        return NetError::kCertRevoked;
      // An unknown issuer (a self-signed certificate) and any failure the
      // platform does not detail.
      return NetError::kCertAuthorityInvalid;
    // Every code not listed, including the ERROR_WINHTTP_INTERNAL_ERROR that OnStatus records for
    // an error notice without a code, becomes kFailed.
    default: return NetError::kFailed;
  }
}

// What the asynchronous WinHTTP calls report. Shared between the exchange and
// WinHTTP's callback thread: an exchange that gives up (time-out, cancel) must
// not wait for a pending call the platform cannot cancel, so the last
// reference is dropped by whichever side finishes later.
class AsyncState {
 public:
  // An auto-reset event: a wait that sees it signalled also resets it, so one notice ends one
  // WaitStep.
  AsyncState() : done_(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
  ~AsyncState() { ::CloseHandle(done_); }
  AsyncState(const AsyncState&) = delete;
  AsyncState& operator=(const AsyncState&) = delete;

  void AddRef() { ::InterlockedIncrement(&refs_); }
  // Whichever of the AsyncRequest and the handle's closing notice releases last deletes the state.
  void Release() {
    if (::InterlockedDecrement(&refs_) == 0)
      delete this;
  }

  // WinHTTP calls this on its own threads with the handle's context value, which is the AsyncState
  // pointer; a zero context is ignored.
  static void CALLBACK Callback(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info,
                                DWORD info_length) {
    auto* self = reinterpret_cast<AsyncState*>(context);
    if (self)
      self->OnStatus(status, info, info_length);
  }

  HANDLE done() const { return done_; }
  DWORD error() const { return error_; }
  DWORD bytes() const { return bytes_; }
  DWORD secure_flags() const { return secure_flags_; }
  // The read buffer lives here so that a read still pending after the
  // exchange gave up writes into memory that is still ours.
  std::vector<char>& buffer() { return buffer_; }
  // Clears the previous step's result before a new call, so a stale error or byte count is not
  // read as this step's.
  void ResetStep() {
    error_ = 0;
    bytes_ = 0;
  }

 private:
  void OnStatus(DWORD status, LPVOID info, DWORD info_length) {
    switch (status) {
      case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
      case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
        ::SetEvent(done_);
        break;
      case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
        // The DWORD in info is the number of bytes ready; a missing or short info counts as zero,
        // which ReadBody takes as the end.
        bytes_ = info && info_length >= sizeof(DWORD) ? *static_cast<DWORD*>(info) : 0;
        ::SetEvent(done_);
        break;
      case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
        bytes_ = info_length;
        ::SetEvent(done_);
        break;
      case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR: {
        auto* result = static_cast<WINHTTP_ASYNC_RESULT*>(info);
        // An error notice without a code still records a nonzero error, so WaitStep cannot mistake
        // it for success.
        error_ = result && result->dwError ? result->dwError : ERROR_WINHTTP_INTERNAL_ERROR;
        ::SetEvent(done_);
        break;
      }
      // Sets no event: the step ends on the request-error notice, when MapWinHttpError reads the
      // flags gathered here.
      case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE:
        if (info && info_length >= sizeof(DWORD))
          secure_flags_ |= *static_cast<DWORD*>(info);
        break;
      case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
        Release();
        break;
      default:
        break;
    }
  }

  // One reference for the AsyncRequest; the constructor adds one more once the callback is
  // installed.
  LONG refs_ = 1;
  HANDLE done_;
  volatile DWORD error_ = 0;
  volatile DWORD bytes_ = 0;
  volatile DWORD secure_flags_ = 0;
  std::vector<char> buffer_;
};

// The request handle with its callback state; closing hands the state's last
// word to WinHTTP's closing notice.
class AsyncRequest {
 public:
  AsyncRequest(HINTERNET connect, const ExchangeRequest& request, const std::wstring& object,
               bool secure)
      : state_(new AsyncState) {
    handle_ = ::WinHttpOpenRequest(connect, request.method.c_str(), object.c_str(), nullptr,
                                   WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                   secure ? WINHTTP_FLAG_SECURE : 0);
    if (!handle_)
      return;
    // The state pointer becomes the handle's context, so each notice for this handle reaches
    // Callback with it.
    DWORD_PTR context = reinterpret_cast<DWORD_PTR>(state_);
    ::WinHttpSetOption(handle_, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof(context));
    // If the callback cannot be installed, the handle is closed at once and no extra reference is
    // taken, so the destructor's Release alone frees the state.
    if (::WinHttpSetStatusCallback(handle_, &AsyncState::Callback,
                                   WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS |
                                       WINHTTP_CALLBACK_FLAG_SECURE_FAILURE |
                                       WINHTTP_CALLBACK_FLAG_HANDLES,
                                   0) == WINHTTP_INVALID_STATUS_CALLBACK) {
      ::WinHttpCloseHandle(handle_);
      handle_ = nullptr;
      return;
    }
    state_->AddRef();  // released by the closing notice
  }
  ~AsyncRequest() {
    if (handle_)
      ::WinHttpCloseHandle(handle_);
    // Drops the exchange's reference; if a closing notice is still to come, the state lives until
    // that notice releases it.
    state_->Release();
  }
  AsyncRequest(const AsyncRequest&) = delete;
  AsyncRequest& operator=(const AsyncRequest&) = delete;

  HINTERNET get() const { return handle_; }
  AsyncState* state() const { return state_; }

 private:
  HINTERNET handle_ = nullptr;
  AsyncState* state_;
};

// Waits for the pending call's notice, the deadline or a cancel.
NetError WaitStep(const ExchangeRequest& request, AsyncState* state) {
  for (;;) {
    // Slices of at most 100 ms let a cancel be seen within about that long; a deadline 30 ms away
    // shortens the slice to 30 ms.
    DWORD slice = 100;
    if (request.deadline) {
      const uint64_t now = ::GetTickCount64();
      if (now >= request.deadline)
        return NetError::kTimedOut;
      slice = static_cast<DWORD>(std::min<uint64_t>(slice, request.deadline - now));
    }
    if (::WaitForSingleObject(state->done(), slice) == WAIT_OBJECT_0)
      return state->error() ? MapWinHttpError(state->error(), state->secure_flags())
                            : NetError::kNone;
    if (request.cancel && request.cancel->load())
      return NetError::kAborted;
  }
}

// The first call only asks for the size, in bytes; anything but ERROR_INSUFFICIENT_BUFFER means
// the header is absent. For 20 bytes the buffer gets 11 characters and is cut back to 10.
std::wstring QueryHeader(HINTERNET req, DWORD what) {
  DWORD size = 0;
  ::WinHttpQueryHeaders(req, what, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                        WINHTTP_NO_HEADER_INDEX);
  if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0)
    return std::wstring();
  std::wstring out(size / sizeof(wchar_t) + 1, L'\0');
  if (!::WinHttpQueryHeaders(req, what, WINHTTP_HEADER_NAME_BY_INDEX, &out[0], &size,
                             WINHTTP_NO_HEADER_INDEX))
    return std::wstring();
  out.resize(size / sizeof(wchar_t));
  return out;
}

ResponseHead ReadHead(HINTERNET req) {
  ResponseHead head;
  // If the status query fails, status stays 0.
  DWORD status = 0, size = sizeof(status);
  ::WinHttpQueryHeaders(req, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                        WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
  head.status = static_cast<int>(status);
  head.status_text = QueryHeader(req, WINHTTP_QUERY_STATUS_TEXT);
  head.content_type = QueryHeader(req, WINHTTP_QUERY_CONTENT_TYPE);
  head.raw_headers = QueryHeader(req, WINHTTP_QUERY_RAW_HEADERS_CRLF);
  std::wstring length = QueryHeader(req, WINHTTP_QUERY_CONTENT_LENGTH);
  // A Content-Length not starting with a digit is ignored, leaving -1.
  if (!length.empty() && iswdigit(length[0]))
    head.content_length = _wcstoi64(length.c_str(), nullptr, 10);
  return head;
}

// Reads the body to its end. A body shorter than its Content-Length is a
// broken connection, not an answer.
NetError ReadBody(const ExchangeRequest& request, AsyncRequest* req, int64_t expected,
                  ResponseSink* sink) {
  AsyncState* state = req->state();
  int64_t received = 0;
  for (;;) {
    // Each round is two asynchronous steps: ask how much is ready, then read exactly that much
    // into the state's buffer.
    state->ResetStep();
    if (!::WinHttpQueryDataAvailable(req->get(), nullptr))
      return MapWinHttpError(::GetLastError(), 0);
    NetError e = WaitStep(request, state);
    if (e != NetError::kNone)
      return e;
    const DWORD available = state->bytes();
    // Zero bytes ready ends the body; with a known length, stopping short, say at 600 of 1000
    // bytes, is reported as kConnectionReset.
    if (available == 0)
      return expected >= 0 && received < expected ? NetError::kConnectionReset : NetError::kNone;
    state->buffer().resize(available);
    state->ResetStep();
    if (!::WinHttpReadData(req->get(), state->buffer().data(), available, nullptr))
      return MapWinHttpError(::GetLastError(), 0);
    e = WaitStep(request, state);
    if (e != NetError::kNone)
      return e;
    if (state->bytes() == 0)
      return expected >= 0 && received < expected ? NetError::kConnectionReset : NetError::kNone;
    received += state->bytes();
    // A sink that returns false ends the exchange as kAborted.
    if (!sink->OnData(state->buffer().data(), state->bytes()))
      return NetError::kAborted;
  }
}

NetError ExchangeOnce(const ExchangeRequest& request, ResponseSink* sink) {
  // Host, path and query go into fixed buffers; a longer part makes WinHttpCrackUrl fail, reported
  // as kInvalidUrl.
  URL_COMPONENTS uc = {sizeof(uc)};
  wchar_t host[256] = {}, path[4096] = {}, extra[4096] = {};
  uc.lpszHostName = host;
  uc.dwHostNameLength = 256;
  uc.lpszUrlPath = path;
  uc.dwUrlPathLength = 4096;
  uc.lpszExtraInfo = extra;
  uc.dwExtraInfoLength = 4096;
  if (!::WinHttpCrackUrl(request.url.c_str(), 0, 0, &uc))
    return NetError::kInvalidUrl;
  if (uc.nScheme != INTERNET_SCHEME_HTTP && uc.nScheme != INTERNET_SCHEME_HTTPS)
    return NetError::kUnknownScheme;
  // A host that is not loopback is refused before any handle is opened, reported as unresolved.
  if (!IsLoopbackHost(host))
    return NetError::kNameNotResolved;
  const bool secure = uc.nScheme == INTERNET_SCHEME_HTTPS;
  WinHttpHandle session(::WinHttpOpen(request.user_agent, WINHTTP_ACCESS_TYPE_NO_PROXY,
                                      WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS,
                                      WINHTTP_FLAG_ASYNC));
  if (!session)
    return NetError::kFailed;
  // The platform's default may stop at TLS 1.0; servers today want 1.2.
  DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1 | 0x00000200 /* TLS 1.1 */ |
                    0x00000800 /* TLS 1.2 */;
  ::WinHttpSetOption(session.get(), WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols,
                     sizeof(protocols));
  // The same per-step time-out goes to resolve, connect, send and receive, on the session and
  // again on the request.
  const int t = request.step_timeout_ms;
  ::WinHttpSetTimeouts(session.get(), t, t, t, t);
  WinHttpHandle connect(::WinHttpConnect(session.get(), host, uc.nPort, 0));
  if (!connect)
    return MapWinHttpError(::GetLastError(), 0);
  // The object is path plus query; an empty one becomes the root.
  std::wstring object = std::wstring(path) + extra;
  if (object.empty())
    object = L"/";
  AsyncRequest req(connect.get(), request, object, secure);
  if (!req.get())
    return MapWinHttpError(::GetLastError(), 0);
  ::WinHttpSetTimeouts(req.get(), t, t, t, t);
  // Redirects are never followed, so a 3xx reaches the sink as the answer.
  DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
  ::WinHttpSetOption(req.get(), WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof(policy));
  if (request.ignore_cert_errors) {
    DWORD flags = SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_DATE_INVALID |
                  SECURITY_FLAG_IGNORE_CERT_CN_INVALID | SECURITY_FLAG_IGNORE_CERT_WRONG_USAGE;
    ::WinHttpSetOption(req.get(), WINHTTP_OPTION_SECURITY_FLAGS, &flags, sizeof(flags));
  }
  // Extra headers are joined as name: value lines, each ended in CRLF; a length of -1 lets WinHTTP
  // measure the terminated string.
  std::wstring headers;
  for (const auto& h : request.headers)
    headers += h.first + L": " + h.second + L"\r\n";
  AsyncState* state = req.state();
  // The whole body goes with the send, its size given as both the optional data and the total
  // length, so no separate write step follows.
  const DWORD body_size = static_cast<DWORD>(request.body.size());
  if (!::WinHttpSendRequest(
          req.get(), headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
          headers.empty() ? 0 : static_cast<DWORD>(-1L),
          body_size ? const_cast<char*>(request.body.data()) : WINHTTP_NO_REQUEST_DATA, body_size,
          body_size, reinterpret_cast<DWORD_PTR>(state)))
    return MapWinHttpError(::GetLastError(), state->secure_flags());
  NetError e = WaitStep(request, state);
  if (e != NetError::kNone)
    return e;
  // Clears the send step's result before asking for the response head.
  state->ResetStep();
  if (!::WinHttpReceiveResponse(req.get(), nullptr))
    return MapWinHttpError(::GetLastError(), state->secure_flags());
  e = WaitStep(request, state);
  if (e != NetError::kNone)
    return e;
  const ResponseHead head = ReadHead(req.get());
  if (!sink->OnHead(head))
    return NetError::kAborted;
  // HEAD answers and 204 or 304 carry no body whatever Content-Length says, so -1 keeps an
  // immediate end from counting as a reset.
  const bool bodiless = request.method == L"HEAD" || head.status == 204 || head.status == 304;
  return ReadBody(request, &req, bodiless ? -1 : head.content_length, sink);
}

// Stops at the head: all the certificate probe needs to know.
class HeadOnlySink : public ResponseSink {
 public:
  // Notes that a head arrived and returns false, so the probe never reads a body.
  bool OnHead(const ResponseHead&) override {
    got_head = true;
    return false;
  }
  bool OnData(const char*, size_t) override { return false; }
  bool got_head = false;
};

}  // namespace

bool IsCertificateError(NetError error) {
  return error == NetError::kCertCommonNameInvalid || error == NetError::kCertDateInvalid ||
         error == NetError::kCertAuthorityInvalid || error == NetError::kCertRevoked;
}

// Compares the lowercased host exactly; the bracketed form covers an IPv6 literal as it appears in
// a URL.
bool IsLoopbackHost(const std::wstring& host) {
  std::wstring h = Lower(host);
  return h == L"127.0.0.1" || h == L"localhost" || h == L"[::1]" || h == L"::1";
}

NetError Exchange(const ExchangeRequest& request, ResponseSink* sink) {
  NetError e = ExchangeOnce(request, sink);
  // Only a secure-channel failure with certificate checks on is probed again.
  if (e != NetError::kSslProtocol || request.ignore_cert_errors)
    return e;
  // Repeats the request ignoring certificate errors: if a head arrives, only the certificate was
  // refused, reported as kCertAuthorityInvalid; otherwise the first error stands.
  ExchangeRequest probe = request;
  probe.ignore_cert_errors = true;
  HeadOnlySink head_only;
  ExchangeOnce(probe, &head_only);
  return head_only.got_head ? NetError::kCertAuthorityInvalid : e;
}

}  // namespace httpcore
