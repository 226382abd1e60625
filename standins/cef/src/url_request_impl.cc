// URL requests outside browsers: fetched on a worker thread, reported to the
// client on the engine thread that created the request.
#include <atomic>
#include <thread>

#include "automation.h"
#include "engine.h"
#include "http_fetch.h"
#include "include/cef_urlrequest.h"
#include "request_impl.h"

namespace cefstandin {
namespace {

// The request is fetched on a detached worker thread. Results and cancellation are posted back to
// thread_, where Deliver and Complete run, so status_, response_ and the client callbacks stay on
// that one thread.
class URLRequestImpl : public CefURLRequest {
 public:
  URLRequestImpl(CefRefPtr<CefRequest> request, CefRefPtr<CefURLRequestClient> client, CefThreadId thread)
      : request_(request), client_(client), thread_(thread) {}

  CefRefPtr<CefRequest> GetRequest() override { return request_; }
  CefRefPtr<CefURLRequestClient> GetClient() override { return client_; }
  URLRequestStatus GetRequestStatus() override { return status_; }
  ErrorCode GetRequestError() override { return error_; }
  CefRefPtr<CefResponse> GetResponse() override { return response_.get(); }
  bool ResponseWasCached() override { return false; }
  // Only the first Cancel posts a completion; cancel_ is also handed to the fetch through
  // req.cancel.
  void Cancel() override {
    AutomationEvent("CefURLRequest::Cancel").Arg("url", request_->GetURL()).Send();
    if (cancel_.exchange(true)) return;
    // This reference keeps the object alive until the posted task runs.
    CefRefPtr<URLRequestImpl> self = this;
    Post([self] { self->Complete(UR_CANCELED, ERR_ABORTED); });
  }

  void Start() {
    status_ = UR_IO_PENDING;
    FetchRequest req;
    req.url = request_->GetURL().ToWString();
    req.method = request_->GetMethod().ToWString();
    if (req.method.empty()) req.method = L"GET";
    // A body is sent only when the request is a RequestImpl.
    if (auto* r = dynamic_cast<RequestImpl*>(request_.get())) req.body = r->BodyBytes();
    CefRequest::HeaderMap headers;
    request_->GetHeaderMap(headers);
    for (const auto& h : headers) req.headers.emplace_back(h.first.ToWString(), h.second.ToWString());
    req.cancel = &cancel_;
    CefRefPtr<URLRequestImpl> self = this;
    // The worker holds its own reference and a copy of req. That reference keeps the object, and
    // so the cancel_ that req.cancel points to, alive through the fetch and until Deliver has run.
    std::thread([self, req] {
      FetchResult r = Fetch(req);
      self->Post([self, r] { self->Deliver(r); });
    }).detach();
  }

 private:
  void Post(std::function<void()> fn) { PostInternal(thread_, fn); }

  void Deliver(const FetchResult& r) {
    // A cancel that completed first has already left UR_IO_PENDING, so a late fetch result is
    // dropped.
    if (status_ != UR_IO_PENDING) return;
    // The response is filled even on error, so GetResponse and the completion event can report its
    // HTTP status.
    response_ = new ResponseImpl();
    response_->status_ = r.status;
    response_->status_text_ = r.status_text;
    response_->mime_ = r.mime;
    response_->charset_ = r.charset;
    response_->url_ = r.final_url;
    response_->error_ = static_cast<cef_errorcode_t>(r.error);
    for (const auto& h : r.headers) response_->headers_.emplace(h.first, h.second);
    if (r.error) {
      // ERR_ABORTED maps to UR_CANCELED, and any other error to UR_FAILED.
      Complete(r.error == ERR_ABORTED ? UR_CANCELED : UR_FAILED, static_cast<ErrorCode>(r.error));
      return;
    }
    int64 total = static_cast<int64>(r.body.size());
    const size_t kChunk = 65536;
    // Data goes out in 64 KiB pieces, each preceded by its progress. For example, 150000 bytes
    // give progress 65536, 131072 and 150000 of 150000, and pieces of 65536, 65536 and 18928
    // bytes. The loop stops once status_ leaves UR_IO_PENDING.
    for (size_t off = 0; off < r.body.size() && status_ == UR_IO_PENDING; off += kChunk) {
      size_t n = std::min(kChunk, r.body.size() - off);
      client_->OnDownloadProgress(this, static_cast<int64>(off + n), total);
      client_->OnDownloadData(this, r.body.data() + off, n);
    }
    // An empty body still gets one progress call, 0 of 0.
    if (r.body.empty()) client_->OnDownloadProgress(this, 0, 0);
    Complete(UR_SUCCESS, ERR_NONE);
  }

  void Complete(URLRequestStatus status, ErrorCode error) {
    // Whichever of cancel and delivery completes first wins; later calls return here, so
    // OnRequestComplete fires at most once.
    if (status_ != UR_IO_PENDING) return;
    status_ = status;
    error_ = error;
    AutomationEvent("CefURLRequestClient::OnRequestComplete")
        .Arg("url", request_->GetURL())
        .Arg("status", static_cast<int>(status))
        .Arg("error", static_cast<int>(error))
        .Arg("http_status", response_ ? response_->status_ : 0)
        .Send();
    if (client_) client_->OnRequestComplete(this);
  }

  CefRefPtr<CefRequest> request_;
  CefRefPtr<CefURLRequestClient> client_;
  CefThreadId thread_;
  std::atomic<bool> cancel_{false};
  URLRequestStatus status_ = UR_UNKNOWN;
  ErrorCode error_ = ERR_NONE;
  CefRefPtr<ResponseImpl> response_;
  IMPLEMENT_REFCOUNTING(URLRequestImpl);
};

}  // namespace
}  // namespace cefstandin

CefRefPtr<CefURLRequest> CefURLRequest::Create(CefRefPtr<CefRequest> request, CefRefPtr<CefURLRequestClient> client,
                                               CefRefPtr<CefRequestContext> request_context) {
  if (!request || !client) return nullptr;
  CefThreadId thread;
  if (CefCurrentlyOn(TID_UI)) thread = TID_UI;
  else if (CefCurrentlyOn(TID_FILE_BACKGROUND)) thread = TID_FILE_BACKGROUND;
  else if (CefCurrentlyOn(TID_RENDERER)) thread = TID_RENDERER;
  else return nullptr;  // only engine threads can receive the client's callbacks
  cefstandin::AutomationEvent("CefURLRequest::Create")
      .Arg("url", request->GetURL())
      .Arg("method", request->GetMethod())
      .Arg("thread", static_cast<int>(thread))
      .Send();
  // Start runs before returning, on the creating thread, which is thread_.
  CefRefPtr<cefstandin::URLRequestImpl> r = new cefstandin::URLRequestImpl(request, client, thread);
  r->Start();
  return r.get();
}
