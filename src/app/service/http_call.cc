#include "app/service/http_call.h"

#include <utility>

#include "app/service/http_request.h"
#include "app/utils/http_library.h"
#include "base/util/string_util.h"

namespace {

// Everything after creation, in the library's order; the request id (-1: not started).
int SetUpAndPost(int handle, const HttpCall& call) {
  if (call.post)
    http_library::SetRequestMethodAsPost(handle);
  for (const auto& header : call.headers)
    http_library::AddRequestHeader(handle, header.first.c_str(), header.second.c_str());
  if (call.timeout_ms > 0)
    http_library::SetTimeout(handle, call.timeout_ms);
  return http_library::PostRequest(handle);
}

}  // namespace

int StartHttpTextRequest(const HttpCall& call, const std::string& body, const HttpTextDone& done) {
  HttpRequest request(call.url, body.empty() ? nullptr : body.data(), static_cast<int>(body.size()),
                      done);
  return SetUpAndPost(request.handle, call);
}

int StartHttpDownload(const HttpCall& call, const std::wstring& path, const HttpFileDone& done,
                      HttpProgressCallback progress, HttpProgressCallback transfer) {
  HttpRequest request(call.url, velt::UTF16ToUTF8(path), done, std::move(progress), nullptr,
                      std::move(transfer));
  return SetUpAndPost(request.handle, call);
}
