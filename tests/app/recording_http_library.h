/*
 * Swaps the client's HTTP function table for static functions that record each request in a
 * vector, so a test can read what the client set up and answer each request itself. The
 * constructor stores the instance in the static current_ and installs the table. The destructor
 * puts back a default-constructed table. Every static callback reaches the instance through
 * current_, so only one instance may live at a time. Handles are one-based positions in the
 * vector. Each change to a request wakes WaitForStarted through the condition variable.
 */
#ifndef TESTS_APP_RECORDING_HTTP_LIBRARY_H_
#define TESTS_APP_RECORDING_HTTP_LIBRARY_H_

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/utils/http_library.h"

namespace app_test {

// An HTTP library that records every request the client sets up and starts, so a test can read
// the address, method, headers, time-out and body, and answer each request itself.
class RecordingHttpLibrary {
 public:
  // One created request. body and response are filled by CreateRequest. file_path and completion
  // are filled by CreateDownload. The remaining fields are set by later calls on the same handle.
  struct Request {
    std::string url;
    std::string body;
    std::string file_path;
    bool post = false;
    std::map<std::string, std::string> headers;
    int timeout_ms = 0;
    bool started = false;
    tovn_http_response_cb response = nullptr;
    tovn_http_completion_cb completion = nullptr;
    void* user_data = nullptr;
  };

  // current_ is set before the table is installed, because the static callbacks dereference it as
  // soon as the client calls them.
  RecordingHttpLibrary() {
    current_ = this;
    http_library::SetFunctionsForTesting(Functions());
  }
  ~RecordingHttpLibrary() {
    http_library::SetFunctionsForTesting(http_library::Functions());
    current_ = nullptr;
  }
  RecordingHttpLibrary(const RecordingHttpLibrary&) = delete;
  RecordingHttpLibrary& operator=(const RecordingHttpLibrary&) = delete;

  // Waits until |count| requests were started; false after |limit_ms|.
  bool WaitForStarted(size_t count, int limit_ms = 20000) {
    std::unique_lock<std::mutex> guard(lock_);
    // With a predicate, wait_for returns the predicate's last value, so reaching |count| exactly
    // at the limit still gives true.
    return changed_.wait_for(guard, std::chrono::milliseconds(limit_ms),
                             [&] { return StartedLocked() >= count; });
  }

  size_t started() {
    std::lock_guard<std::mutex> guard(lock_);
    return StartedLocked();
  }

  // The request ids given to the library's remove call, in order.
  std::vector<int> removed() {
    std::lock_guard<std::mutex> guard(lock_);
    return removed_;
  }

  // A copy of request |index| (in order of creation).
  Request Get(size_t index) {
    std::lock_guard<std::mutex> guard(lock_);
    return requests_.at(index);
  }

  // Completes request |index| as the library would.
  void Answer(size_t index, bool ok, int status, const std::string& body = std::string()) {
    // Get copies the request under the lock, and the callback runs after the lock is released. A
    // callback that creates or changes requests through the table therefore does not block on the
    // non-recursive lock_.
    const Request request = Get(index);
    // A request from CreateRequest is answered through its response callback with the body. A
    // download has only a completion callback, which gets no body.
    if (request.response)
      request.response(request.user_data, ok, status, body.c_str());
    else if (request.completion)
      request.completion(request.user_data, ok, status);
  }

 private:
  // Counts the requests marked started. The caller must hold lock_.
  size_t StartedLocked() const {
    size_t count = 0;
    for (const Request& request : requests_)
      count += request.started;
    return count;
  }

  template <typename Change>
  static void Update(int handle, Change change) {
    std::lock_guard<std::mutex> guard(current_->lock_);
    // Handles outside 1..size are ignored, but waiters are still notified.
    if (handle > 0 && static_cast<size_t>(handle) <= current_->requests_.size())
      change(current_->requests_[handle - 1]);
    current_->changed_.notify_all();
  }

  static int Add(Request request) {
    std::lock_guard<std::mutex> guard(current_->lock_);
    current_->requests_.push_back(std::move(request));
    // The handle is the new size, so the first request gets 1, handle - 1 indexes it, and 0 is
    // never handed out.
    return static_cast<int>(current_->requests_.size());
  }

  static int TOVN_HTTP_CALL CreateRequest(const char* url, const char* body, int size,
                                          tovn_http_response_cb callback, void* user_data) {
    Request request;
    request.url = url;
    // A null body leaves body empty whatever |size| is. Otherwise exactly |size| bytes are copied,
    // so the body may hold NUL bytes.
    if (body)
      request.body.assign(body, static_cast<size_t>(size));
    request.response = callback;
    request.user_data = user_data;
    return Add(std::move(request));
  }
  static int TOVN_HTTP_CALL CreateDownload(const char* url, const char* path,
                                           tovn_http_completion_cb callback, void* user_data) {
    Request request;
    request.url = url;
    request.file_path = path;
    request.completion = callback;
    request.user_data = user_data;
    return Add(std::move(request));
  }
  static void TOVN_HTTP_CALL AddHeader(int handle, const char* name, const char* value) {
    Update(handle, [&](Request& r) { r.headers[name] = value; });
  }
  static void TOVN_HTTP_CALL MarkPost(int handle) {
    Update(handle, [](Request& r) { r.post = true; });
  }
  static void TOVN_HTTP_CALL SetTimeout(int handle, int ms) {
    Update(handle, [ms](Request& r) { r.timeout_ms = ms; });
  }
  // Marks the request started and returns the same handle as the request id.
  static int TOVN_HTTP_CALL Post(int handle) {
    Update(handle, [](Request& r) { r.started = true; });
    return handle;
  }
  // Only the id is recorded. The request stays in requests_ and still counts as started.
  static void TOVN_HTTP_CALL Remove(int request_id) {
    std::lock_guard<std::mutex> guard(current_->lock_);
    current_->removed_.push_back(request_id);
  }
  // Calls the tests don't observe do nothing, and NoOpLog reports success.
  static void TOVN_HTTP_CALL NoOp() {}
  static bool TOVN_HTTP_CALL NoOpLog(const char*) { return true; }
  static void TOVN_HTTP_CALL NoOpProgress(int, tovn_http_progress_cb, void*) {}
  static void TOVN_HTTP_CALL NoOpSpeed(int, tovn_http_speed_cb, void*) {}
  static void TOVN_HTTP_CALL NoOpTransfer(int, tovn_http_transfer_cb, void*) {}
  static void TOVN_HTTP_CALL NoOpProxy(int, const char*) {}

  static http_library::Functions Functions() {
    http_library::Functions f;
    f.init = &NoOp;
    f.uninit = &NoOp;
    f.init_log = &NoOpLog;
    f.create_download_file_request = &CreateDownload;
    f.create_request = &CreateRequest;
    f.add_request_header = &AddHeader;
    f.set_request_progress_cb = &NoOpProgress;
    f.set_request_speed_cb = &NoOpSpeed;
    f.set_request_transfer_cb = &NoOpTransfer;
    f.set_request_method_as_post = &MarkPost;
    f.set_timeout = &SetTimeout;
    f.set_proxy = &NoOpProxy;
    f.post_request = &Post;
    f.remove_request = &Remove;
    return f;
  }

  // An inline static, so the header needs no separate definition.
  static inline RecordingHttpLibrary* current_ = nullptr;
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<Request> requests_;
  std::vector<int> removed_;
};

}  // namespace app_test

#endif  // TESTS_APP_RECORDING_HTTP_LIBRARY_H_
