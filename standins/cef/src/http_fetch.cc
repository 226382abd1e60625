/*
 * Loads a URL for the engine and returns status, headers, MIME type, charset and body, or an
 * engine error code. Fetch first looks for a rule set through SetLoadRule, matched exactly or by a
 * prefix ending in '*', and answers from it; otherwise it sends http and https to FetchHttp and
 * file URLs to FetchFile. FetchHttp runs one exchange at a time through FetchHttpChecked, whose
 * FetchSink fills the result, and follows Location headers up to a fixed count. The rule table and
 * the step timeout are process-wide and shared by every caller.
 */
#include "http_fetch.h"

#include <windows.h>

#include <mutex>

#include "httpcore/http_exchange.h"
#include "include/base/cef_logging.h"
#include "scoped_handle.h"

namespace cefstandin {
namespace {

std::mutex& RulesLock() {
  static std::mutex lock;
  return lock;
}
std::map<std::wstring, LoadRule>& Rules() {
  static std::map<std::wstring, LoadRule> rules;
  return rules;
}
std::atomic<int> g_timeout_ms{30000};
const int kMaxRedirects = 10;

bool FindRule(const std::wstring& url, LoadRule* out) {
  std::lock_guard<std::mutex> g(RulesLock());
  auto it = Rules().find(url);
  if (it != Rules().end()) {
    *out = it->second;
    return true;
  }
  for (const auto& kv : Rules()) {
    const std::wstring& key = kv.first;
    if (!key.empty() && key.back() == L'*' && url.compare(0, key.size() - 1, key, 0, key.size() - 1) == 0) {
      *out = kv.second;
      return true;
    }
  }
  return false;
}

std::string Narrow(const std::wstring& w) { return CefString(w).ToString(); }

std::wstring Lower(std::wstring s) {
  for (auto& c : s) c = static_cast<wchar_t>(towlower(c));
  return s;
}

// E.g. "Text/HTML; Charset=UTF-8" gives mime "text/html" and charset "utf-8"; everything after
// "charset=" to the end becomes the charset, and a value with no ';' is all mime.
void SplitContentType(const std::wstring& value, FetchResult* r) {
  std::wstring v = Lower(value);
  size_t semi = v.find(L';');
  std::wstring mime = v.substr(0, semi);
  while (!mime.empty() && mime.back() == L' ') mime.pop_back();
  r->mime = Narrow(mime);
  size_t cs = v.find(L"charset=");
  if (cs != std::wstring::npos) r->charset = Narrow(v.substr(cs + 8));
}

// The engine's error code (and certificate status bits) of a failed exchange.
int ToEngineError(httpcore::NetError error, int* cert_status) {
  using httpcore::NetError;
  // Certificate errors also set the matching status bit in *cert_status; kFailed and any value not
  // listed fall through to ERR_FAILED.
  switch (error) {
    case NetError::kNone: return ERR_NONE;
    case NetError::kNameNotResolved: return ERR_NAME_NOT_RESOLVED;
    case NetError::kConnectionRefused: return ERR_CONNECTION_REFUSED;
    case NetError::kTimedOut: return ERR_TIMED_OUT;
    case NetError::kConnectionReset: return ERR_CONNECTION_RESET;
    case NetError::kInvalidResponse: return ERR_INVALID_RESPONSE;
    case NetError::kAborted: return ERR_ABORTED;
    case NetError::kInvalidUrl: return ERR_INVALID_URL;
    case NetError::kUnknownScheme: return ERR_UNKNOWN_URL_SCHEME;
    case NetError::kSslProtocol: return ERR_SSL_PROTOCOL_ERROR;
    case NetError::kCertCommonNameInvalid:
      *cert_status = CERT_STATUS_COMMON_NAME_INVALID;
      return ERR_CERT_COMMON_NAME_INVALID;
    case NetError::kCertDateInvalid:
      *cert_status = CERT_STATUS_DATE_INVALID;
      return ERR_CERT_DATE_INVALID;
    case NetError::kCertAuthorityInvalid:
      *cert_status = CERT_STATUS_AUTHORITY_INVALID;
      return ERR_CERT_AUTHORITY_INVALID;
    case NetError::kCertRevoked:
      *cert_status = CERT_STATUS_REVOKED;
      return ERR_CERT_REVOKED;
    case NetError::kFailed: break;
  }
  return ERR_FAILED;
}

void ParseRawHeaders(const std::wstring& raw, FetchResult* r) {
  // Each later CRLF-separated line is split at its first colon, with leading spaces trimmed from
  // the value; lines with no colon, such as the empty line at the end, are skipped.
  size_t pos = raw.find(L"\r\n");  // skip the status line
  while (pos != std::wstring::npos) {
    size_t start = pos + 2;
    size_t end = raw.find(L"\r\n", start);
    std::wstring line = raw.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    size_t colon = line.find(L':');
    if (colon != std::wstring::npos) {
      std::wstring value = line.substr(colon + 1);
      while (!value.empty() && value[0] == L' ') value.erase(0, 1);
      r->headers.emplace(line.substr(0, colon), value);
    }
    pos = end;
  }
}

// Collects the answer of one exchange.
class FetchSink : public httpcore::ResponseSink {
 public:
  explicit FetchSink(FetchResult* result) : r_(result) {}
  bool OnHead(const httpcore::ResponseHead& head) override {
    r_->status = head.status;
    r_->status_text = Narrow(head.status_text);
    SplitContentType(head.content_type, r_);
    ParseRawHeaders(head.raw_headers, r_);
    return true;
  }
  bool OnData(const char* data, size_t size) override {
    r_->body.append(data, size);
    return true;
  }

 private:
  FetchResult* r_;
};

// One HTTP exchange without following redirects.
FetchResult FetchHttpChecked(const FetchRequest& request, const std::wstring& url) {
  FetchResult r;
  // Starts as the URL asked for; FetchHttp passes each redirect target in, so the final result
  // carries the last URL fetched.
  r.final_url = url;
  httpcore::ExchangeRequest exchange;
  exchange.url = url;
  exchange.method = request.method;
  exchange.body = request.body;
  exchange.headers = request.headers;
  exchange.user_agent = L"CefStandin/1.0";
  exchange.ignore_cert_errors = request.ignore_cert_errors;
  // Read on each exchange, so a SetNetworkTimeout call applies to the next exchange, including the
  // next redirect.
  exchange.step_timeout_ms = g_timeout_ms.load();
  exchange.cancel = request.cancel;
  FetchSink sink(&r);
  httpcore::NetError error = httpcore::Exchange(exchange, &sink);
  if (error != httpcore::NetError::kNone) {
    LOG(WARNING) << "fetch: request failed, error " << static_cast<int>(error);
    // Whatever the sink already filled in stays in the result alongside the error.
    r.error = ToEngineError(error, &r.cert_status);
  }
  return r;
}

std::wstring ResolveLocation(const std::wstring& base, const std::wstring& location) {
  // A location holding "://" is absolute and used as is; one starting with '/' is joined to the
  // scheme and host, and any other is joined to the base's folder.
  if (location.find(L"://") != std::wstring::npos) return location;
  size_t scheme_end = base.find(L"://");
  size_t host_end = base.find(L'/', scheme_end == std::wstring::npos ? 0 : scheme_end + 3);
  std::wstring origin = host_end == std::wstring::npos ? base : base.substr(0, host_end);
  if (!location.empty() && location[0] == L'/') return origin + location;
  size_t last = base.find_last_of(L'/');
  return (last == std::wstring::npos || last < scheme_end + 3 ? origin + L"/" : base.substr(0, last + 1)) +
         location;
}

FetchResult FetchHttp(const FetchRequest& request) {
  std::wstring url = request.url;
  // At most kMaxRedirects + 1 exchanges: with 11 redirect answers in a row the loop ends and
  // reports ERR_TOO_MANY_REDIRECTS.
  for (int i = 0; i <= kMaxRedirects; ++i) {
    FetchResult r = FetchHttpChecked(request, url);
    // Errors, non-3xx statuses and 304 are answers in themselves; a 3xx other than 304 is followed
    // only if it has a Location header.
    if (r.error || r.status < 300 || r.status >= 400 || r.status == 304) return r;
    auto loc = r.headers.end();
    for (auto it = r.headers.begin(); it != r.headers.end(); ++it)
      if (Lower(it->first) == L"location") loc = it;
    if (loc == r.headers.end()) return r;
    url = ResolveLocation(url, loc->second);
  }
  FetchResult r;
  r.error = ERR_TOO_MANY_REDIRECTS;
  r.final_url = url;
  return r;
}

int HexValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// file:///C:/dir/x.html -> C:\dir\x.html (percent escapes are UTF-8).
std::wstring FileUrlToPath(const std::wstring& url) {
  std::wstring rest = url.substr(5);
  while (rest.size() > 0 && rest[0] == L'/') rest.erase(0, 1);
  size_t cut = rest.find_first_of(L"?#");
  if (cut != std::wstring::npos) rest.resize(cut);
  std::string bytes;
  for (size_t i = 0; i < rest.size(); ++i) {
    // A '%' not followed by two hex digits is kept as a literal character.
    if (rest[i] == L'%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 && HexValue(rest[i + 2]) >= 0) {
      bytes += static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
      i += 2;
    } else {
      // Plain characters are encoded to UTF-8 too, so they join the decoded escape bytes in one
      // UTF-8 string converted back below.
      bytes += CefString(std::wstring(1, rest[i])).ToString();
    }
  }
  std::wstring path = CefString(bytes).ToWString();
  for (auto& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

std::string MimeOfPath(const std::wstring& path) {
  std::wstring p = Lower(path);
  auto ends = [&](const wchar_t* ext) {
    size_t n = wcslen(ext);
    return p.size() >= n && p.compare(p.size() - n, n, ext) == 0;
  };
  // Matched by the lower-cased extension; anything not listed is served as
  // application/octet-stream.
  if (ends(L".html") || ends(L".htm")) return "text/html";
  if (ends(L".json")) return "application/json";
  if (ends(L".js")) return "application/javascript";
  if (ends(L".png")) return "image/png";
  if (ends(L".txt")) return "text/plain";
  return "application/octet-stream";
}

FetchResult FetchFile(const FetchRequest& request) {
  FetchResult r;
  r.final_url = request.url;
  std::wstring path = FileUrlToPath(request.url);
  ScopedHandle h(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) {
    DWORD err = GetLastError();
    // Access denied is reported as such; every other open failure becomes ERR_FILE_NOT_FOUND.
    r.error = err == ERROR_ACCESS_DENIED ? ERR_ACCESS_DENIED : ERR_FILE_NOT_FOUND;
    return r;
  }
  char buf[65536];
  DWORD read = 0;
  while (ReadFile(h.get(), buf, sizeof(buf), &read, nullptr) && read > 0) r.body.append(buf, read);
  r.status = 200;
  r.status_text = "OK";
  r.mime = MimeOfPath(path);
  return r;
}

}  // namespace

void SetLoadRule(const std::wstring& url, const LoadRule& rule) {
  std::lock_guard<std::mutex> g(RulesLock());
  Rules()[url] = rule;
}

void ClearLoadRules() {
  std::lock_guard<std::mutex> g(RulesLock());
  Rules().clear();
}

int NetworkTimeout() { return g_timeout_ms.load(); }

// Zero or a negative value restores the 30000 ms default.
void SetNetworkTimeout(int timeout_ms) { g_timeout_ms = timeout_ms > 0 ? timeout_ms : 30000; }

bool IsFetchableScheme(const std::wstring& url) {
  std::wstring u = Lower(url.substr(0, 8));
  return u.compare(0, 7, L"http://") == 0 || u.compare(0, 8, L"https://") == 0 ||
         u.compare(0, 5, L"file:") == 0;
}

FetchResult Fetch(const FetchRequest& request) {
  LoadRule rule;
  if (FindRule(request.url, &rule)) {
    // The delay happens on the calling thread, and a cancel set during it turns the answer into
    // ERR_ABORTED.
    if (rule.delay_ms > 0) Sleep(rule.delay_ms);
    FetchResult r;
    r.final_url = request.url;
    if (request.cancel && request.cancel->load()) {
      r.error = ERR_ABORTED;
      return r;
    }
    r.error = rule.error;
    // A rule error in the certificate range also sets a cert status, authority-invalid for every
    // code but the two named; with ignore_cert_errors the error is cleared and the rule's body is
    // served.
    if (rule.error >= ERR_CERT_END && rule.error <= ERR_CERT_COMMON_NAME_INVALID) {
      r.cert_status = rule.error == ERR_CERT_COMMON_NAME_INVALID ? CERT_STATUS_COMMON_NAME_INVALID
                      : rule.error == ERR_CERT_DATE_INVALID       ? CERT_STATUS_DATE_INVALID
                                                                  : CERT_STATUS_AUTHORITY_INVALID;
      if (request.ignore_cert_errors) r.error = 0;
    }
    if (r.error == 0) {
      r.status = rule.status;
      // The status text is "OK" whatever status the rule gives.
      r.status_text = "OK";
      r.body = rule.body;
      r.mime = rule.mime;
    }
    return r;
  }
  // With no ':' in the URL, find returns npos and npos + 1 wraps to zero, so the scheme is empty
  // and the URL gets ERR_UNKNOWN_URL_SCHEME.
  std::wstring scheme = Lower(request.url.substr(0, request.url.find(L':') + 1));
  if (scheme == L"http:" || scheme == L"https:") return FetchHttp(request);
  if (scheme == L"file:") return FetchFile(request);
  FetchResult r;
  r.final_url = request.url;
  r.error = ERR_UNKNOWN_URL_SCHEME;
  return r;
}

// Codes not listed are named net::ERR_FAILED, the same as ERR_FAILED itself.
const char* ErrorName(int error) {
  switch (error) {
    case ERR_NONE: return "net::OK";
    case ERR_FAILED: return "net::ERR_FAILED";
    case ERR_ABORTED: return "net::ERR_ABORTED";
    case ERR_FILE_NOT_FOUND: return "net::ERR_FILE_NOT_FOUND";
    case ERR_TIMED_OUT: return "net::ERR_TIMED_OUT";
    case ERR_ACCESS_DENIED: return "net::ERR_ACCESS_DENIED";
    case ERR_CONNECTION_CLOSED: return "net::ERR_CONNECTION_CLOSED";
    case ERR_CONNECTION_RESET: return "net::ERR_CONNECTION_RESET";
    case ERR_CONNECTION_REFUSED: return "net::ERR_CONNECTION_REFUSED";
    case ERR_NAME_NOT_RESOLVED: return "net::ERR_NAME_NOT_RESOLVED";
    case ERR_INTERNET_DISCONNECTED: return "net::ERR_INTERNET_DISCONNECTED";
    case ERR_CERT_COMMON_NAME_INVALID: return "net::ERR_CERT_COMMON_NAME_INVALID";
    case ERR_CERT_DATE_INVALID: return "net::ERR_CERT_DATE_INVALID";
    case ERR_CERT_AUTHORITY_INVALID: return "net::ERR_CERT_AUTHORITY_INVALID";
    case ERR_CERT_REVOKED: return "net::ERR_CERT_REVOKED";
    case ERR_INVALID_URL: return "net::ERR_INVALID_URL";
    case ERR_UNKNOWN_URL_SCHEME: return "net::ERR_UNKNOWN_URL_SCHEME";
    case ERR_TOO_MANY_REDIRECTS: return "net::ERR_TOO_MANY_REDIRECTS";
    case ERR_INVALID_RESPONSE: return "net::ERR_INVALID_RESPONSE";
    default: return "net::ERR_FAILED";
  }
}

}  // namespace cefstandin
