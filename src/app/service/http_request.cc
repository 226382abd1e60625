#include "app/service/http_request.h"

#include <windows.h>

#include <memory>

#include "app/utils/http_library.h"
#include "base/log/log.h"

namespace {

// Owned by the library request from construction until its completion, which
// deletes it. The report copies are owned here too; their registrations only
// borrow them.
struct HttpRequestContext {
  HttpDownloadCallback file_done;
  HttpResponseCallback response_done;
  std::unique_ptr<HttpProgressCallback> progress;
  std::unique_ptr<HttpSpeedCallback> speed;
  std::unique_ptr<HttpProgressCallback> transfer;
};

template <typename Callback>
std::unique_ptr<Callback> HeapCopy(const Callback& callback) {
  return callback ? std::make_unique<Callback>(callback) : nullptr;
}

void TOVN_HTTP_CALL OnFileRequestDone(void* user_data, bool ok, int status) {
  if (!user_data)
    return;
  std::unique_ptr<HttpRequestContext> context(static_cast<HttpRequestContext*>(user_data));
  if (context->file_done)
    context->file_done(ok, status);
}

void TOVN_HTTP_CALL OnResponseDone(void* user_data, bool ok, int status, const char* body) {
  if (!user_data)
    return;
  std::unique_ptr<HttpRequestContext> context(static_cast<HttpRequestContext*>(user_data));
  if (context->response_done)
    context->response_done(ok, status, body ? std::string(body) : std::string());
}

void TOVN_HTTP_CALL OnProgressReport(void* user_data, double a, double b, double c, double d) {
  auto* callback = static_cast<HttpProgressCallback*>(user_data);
  if (callback && *callback)
    (*callback)(a, b, c, d);
}

void TOVN_HTTP_CALL OnSpeedReport(void* user_data, double upload, double download) {
  auto* callback = static_cast<HttpSpeedCallback*>(user_data);
  if (callback && *callback)
    (*callback)(upload, download);
}

std::unique_ptr<HttpRequestContext> MakeContext(const HttpProgressCallback& progress,
                                                const HttpSpeedCallback& speed,
                                                const HttpProgressCallback& transfer) {
  auto context = std::make_unique<HttpRequestContext>();
  context->progress = HeapCopy(progress);
  context->speed = HeapCopy(speed);
  context->transfer = HeapCopy(transfer);
  return context;
}

void RegisterReports(int handle, HttpRequestContext* context) {
  if (context->progress)
    http_library::SetRequestProgressCallback(handle, &OnProgressReport, context->progress.get());
  if (context->speed)
    http_library::SetRequestSpeedCallback(handle, &OnSpeedReport, context->speed.get());
  if (context->transfer)
    http_library::SetRequestTransferCallback(handle, &OnProgressReport, context->transfer.get());
}

void CALLBACK RunFailure(PTP_CALLBACK_INSTANCE, void* context) {
  std::unique_ptr<std::function<void()>> complete(static_cast<std::function<void()>*>(context));
  (*complete)();
}

// A request the library did not take still completes once, as the library
// would: on another thread (the system's pool), so that no caller sees its
// completion run inside its own call.
void FailLater(std::function<void()> complete) {
  VLOG(LV_ERR, "http request not created; failing it");
  auto task = std::make_unique<std::function<void()>>(std::move(complete));
  if (::TrySubmitThreadpoolCallback(&RunFailure, task.get(), nullptr)) {
    task.release();
    return;
  }
  (*task)();  // no pool thread to be had: better now than never
}

}  // namespace

HttpRequest::HttpRequest(const std::string& url, const std::string& file_path,
                         HttpDownloadCallback done, HttpProgressCallback progress,
                         HttpSpeedCallback speed, HttpProgressCallback transfer) {
  std::unique_ptr<HttpRequestContext> context = MakeContext(progress, speed, transfer);
  context->file_done = std::move(done);
  handle = http_library::CreateDownloadFileRequest(url.c_str(), file_path.c_str(),
                                                   &OnFileRequestDone, context.get());
  if (handle <= 0) {
    handle = 0;
    HttpRequestContext* owned = context.release();
    FailLater([owned] { OnFileRequestDone(owned, false, TOVN_HTTP_STATUS_NO_ANSWER); });
    return;
  }
  RegisterReports(handle, context.release());
}

HttpRequest::HttpRequest(const std::string& url, const char* body, int size,
                         HttpResponseCallback done, HttpProgressCallback progress,
                         HttpSpeedCallback speed, HttpProgressCallback transfer) {
  std::unique_ptr<HttpRequestContext> context = MakeContext(progress, speed, transfer);
  context->response_done = std::move(done);
  handle = http_library::CreateRequest(url.c_str(), body, body ? size : 0, &OnResponseDone,
                                       context.get());
  if (handle <= 0) {
    handle = 0;
    HttpRequestContext* owned = context.release();
    FailLater([owned] { OnResponseDone(owned, false, TOVN_HTTP_STATUS_NO_ANSWER, ""); });
    return;
  }
  RegisterReports(handle, context.release());
}
