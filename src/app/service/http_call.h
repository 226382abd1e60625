#ifndef APP_SERVICE_HTTP_CALL_H_
#define APP_SERVICE_HTTP_CALL_H_

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/service/http_request.h"

// One HTTP-library request set up and started in the order the library wants (create, POST
// mark, headers, time-out, start), for the services that fire a request and wait for its
// completion. Completions run on the library's threads.
struct HttpCall {
  std::string url;
  bool post = false;
  std::vector<std::pair<std::string, std::string>> headers;  // a value may be empty
  int timeout_ms = 0;                                         // 0: none set
};

using HttpTextDone = HttpResponseCallback;
using HttpFileDone = HttpDownloadCallback;

// Starts a request whose answer comes back as text; |body| empty sends none. Returns the request
// id, -1 when the request could not be made (|done| then still runs once, with ok false, never
// inside this call).
int StartHttpTextRequest(const HttpCall& call, const std::string& body, const HttpTextDone& done);

// Starts a download of the response body into |path|, with optional progress and transfer
// reports. Returns as StartHttpTextRequest.
int StartHttpDownload(const HttpCall& call, const std::wstring& path, const HttpFileDone& done,
                      HttpProgressCallback progress = nullptr,
                      HttpProgressCallback transfer = nullptr);

#endif  // APP_SERVICE_HTTP_CALL_H_
