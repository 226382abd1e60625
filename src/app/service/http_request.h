#ifndef APP_SERVICE_HTTP_REQUEST_H_
#define APP_SERVICE_HTTP_REQUEST_H_

#include <functional>
#include <string>

// One request of the HTTP library as closures. The constructor creates the
// library request and registers the trampolines below, which call the
// closures on the library's worker thread; the closures live on the heap until
// the completion has run, which frees them all exactly once.
//
// After construction the caller works on |handle| through http_library:
// POST mark, headers, time-out, then http_library::PostRequest, keeping the
// request id when it may cancel (-1 for none). The object itself owns nothing
// and may go out of scope at once.
//
// When the library is not usable or gives no handle, the completion still
// runs once, on a thread of its own and never inside the constructor, with
// ok false and status 0; |handle| is then 0 and the later calls do nothing.
//
//   HttpRequest request(url, nullptr, 0, [](bool ok, int status, const std::string& body) {...});
//   http_library::SetTimeout(request.handle, 10000);
//   http_library::PostRequest(request.handle);

using HttpDownloadCallback = std::function<void(bool ok, int status)>;
using HttpResponseCallback = std::function<void(bool ok, int status, const std::string& body)>;
// Progress (to send, sent, to receive, received) and transfer (received,
// seconds, average upload and download speed) reports.
using HttpProgressCallback = std::function<void(double, double, double, double)>;
// Upload and download speed in bytes per second.
using HttpSpeedCallback = std::function<void(double, double)>;

class HttpRequest {
 public:
  // Downloads |url| into the file |file_path| (both UTF-8). Report closures may be empty.
  HttpRequest(const std::string& url, const std::string& file_path, HttpDownloadCallback done,
              HttpProgressCallback progress = nullptr, HttpSpeedCallback speed = nullptr,
              HttpProgressCallback transfer = nullptr);
  // Requests |url| with |size| bytes of |body| (null and 0: no body); the answer comes back as
  // text.
  HttpRequest(const std::string& url, const char* body, int size, HttpResponseCallback done,
              HttpProgressCallback progress = nullptr, HttpSpeedCallback speed = nullptr,
              HttpProgressCallback transfer = nullptr);

  // The library's request handle; 0 when no request was made.
  int handle = 0;
};

#endif  // APP_SERVICE_HTTP_REQUEST_H_
