// The library's exported functions: checks of their arguments, then the registry.
#include "weft/weft.h"

#include <memory>
#include <string>

#include "http_log.h"
#include "registry.h"

namespace {

// Hands ownership of the filled request to the registry. The handle comes back unchanged, so it is
// 0 when the library is not initialised, and the creators return that 0 to their caller.
int AddRequest(std::unique_ptr<weft::Request> request) {
  return weft::Registry::Get().Add(std::move(request));
}

// Every set-up call goes through here, so a change only reaches a request that is still waiting in
// the created list. A started, removed or unknown handle is silently ignored.
void Change(int handle, const std::function<void(weft::Request*)>& change) {
  weft::Registry::Get().Change(handle, change);
}

}  // namespace

extern "C" {

void TOVN_HTTP_CALL tovn_http_init(void) { weft::Registry::Get().Init(); }

// The registry cancels and joins every worker first. No request can still be writing its log line
// when the log is closed afterwards.
void TOVN_HTTP_CALL tovn_http_uninit(void) {
  weft::Registry::Get().Uninit();
  weft::HttpLog::Get().Close();
}

bool TOVN_HTTP_CALL tovn_http_init_log(const char* path) {
  // A null or empty path fails at once without touching the log, so a log opened earlier stays
  // open.
  return path && *path && weft::HttpLog::Get().Open(path);
}

bool TOVN_HTTP_CALL tovn_http_is_init_log(void) { return weft::HttpLog::Get().IsOpen(); }

int TOVN_HTTP_CALL tovn_http_create_request(const char* url, const char* body, int size,
                                            tovn_http_response_cb callback, void* user_data) {
  // Rejects a negative size, and a positive size with no body. A null body with size 0 makes a
  // request with an empty body.
  if (!url || !*url || size < 0 || (size > 0 && !body))
    return 0;
  auto request = std::make_unique<weft::Request>();
  request->url = url;
  if (body)
    request->body.assign(body, static_cast<size_t>(size));
  request->response = callback;
  request->user_data = user_data;
  return AddRequest(std::move(request));
}

int TOVN_HTTP_CALL tovn_http_create_download_file_request(const char* url, const char* file_path,
                                                          tovn_http_completion_cb callback,
                                                          void* user_data) {
  // A start of -1 means no Range header, and the file is written from scratch rather than appended
  // to.
  return tovn_http_create_download_file_range_request(url, file_path, -1, -1, callback,
                                                      user_data);
}

int TOVN_HTTP_CALL tovn_http_create_download_file_range_request(const char* url,
                                                                const char* file_path,
                                                                int64_t range_start,
                                                                int64_t range_end,
                                                                tovn_http_completion_cb callback,
                                                                void* user_data) {
  if (!url || !*url || !file_path || !*file_path)
    return 0;
  auto request = std::make_unique<weft::Request>();
  request->url = url;
  request->download = true;
  request->file_path = file_path;
  request->range_start = range_start;
  // An end only counts when there is a start. For example, start -1 with end 99 becomes -1/-1, a
  // plain whole-file download.
  request->range_end = range_start >= 0 ? range_end : -1;
  request->completion = callback;
  request->user_data = user_data;
  return AddRequest(std::move(request));
}

void TOVN_HTTP_CALL tovn_http_add_request_header(int handle, const char* name, const char* value) {
  if (!name || !*name)
    return;
  // A null value becomes an empty value; only the name must be non-empty. The check below also
  // refuses a colon inside the name.
  std::string n = name, v = value ? value : "";
  // A line break would start a header of the caller's text.
  if (n.find_first_of("\r\n:") != std::string::npos || v.find_first_of("\r\n") != std::string::npos)
    return;
  Change(handle, [&](weft::Request* r) { r->headers.emplace_back(n, v); });
}

void TOVN_HTTP_CALL tovn_http_set_request_progress_cb(int handle, tovn_http_progress_cb callback,
                                                      void* user_data) {
  Change(handle, [&](weft::Request* r) {
    r->reports.progress = callback;
    r->reports.progress_data = user_data;
  });
}

void TOVN_HTTP_CALL tovn_http_set_request_speed_cb(int handle, tovn_http_speed_cb callback,
                                                   void* user_data) {
  Change(handle, [&](weft::Request* r) {
    r->reports.speed = callback;
    r->reports.speed_data = user_data;
  });
}

void TOVN_HTTP_CALL tovn_http_set_request_transfer_cb(int handle, tovn_http_transfer_cb callback,
                                                      void* user_data) {
  Change(handle, [&](weft::Request* r) {
    r->reports.transfer = callback;
    r->reports.transfer_data = user_data;
  });
}

void TOVN_HTTP_CALL tovn_http_set_request_method_as_post(int handle) {
  Change(handle, [](weft::Request* r) { r->method = "POST"; });
}

void TOVN_HTTP_CALL tovn_http_set_timeout(int handle, int timeout_ms) {
  // A negative time-out is stored as 0, which waits without limit.
  Change(handle, [&](weft::Request* r) { r->timeout_ms = timeout_ms > 0 ? timeout_ms : 0; });
}

void TOVN_HTTP_CALL tovn_http_set_low_speed(int, int, int) {}

void TOVN_HTTP_CALL tovn_http_set_proxy(int, const char*) {}

// On success the id is the handle itself. A started handle has left the created list, so starting
// it a second time gives -1.
int TOVN_HTTP_CALL tovn_http_post_request(int handle) { return weft::Registry::Get().Start(handle); }

// This also works on a request that was only created: it still gets its one completion, as
// removed, from a worker thread.
void TOVN_HTTP_CALL tovn_http_remove_request(int request_id) {
  weft::Registry::Get().Remove(request_id);
}

}  // extern "C"
