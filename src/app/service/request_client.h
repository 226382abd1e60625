#ifndef APP_SERVICE_REQUEST_CLIENT_H_
#define APP_SERVICE_REQUEST_CLIENT_H_

#include <functional>
#include <string>

#include "include/cef_urlrequest.h"

namespace orbanel_service {

// Collects the body of one engine URL request and hands it over once, at its end: the engine's
// error code (0 none), the HTTP status (0 without a response) and the body. No credentials are
// offered. Runs on the thread that started the request.
class RequestClient : public CefURLRequestClient {
 public:
  using Completion = std::function<void(int error, int status, const std::string& body)>;

  explicit RequestClient(Completion completion) : completion_(std::move(completion)) {}

  // A dropped completion never runs (the request's result is no longer wanted).
  void DropCompletion() { completion_ = nullptr; }

  void OnRequestComplete(CefRefPtr<CefURLRequest> request) override;
  void OnUploadProgress(CefRefPtr<CefURLRequest> request, int64 current, int64 total) override {}
  void OnDownloadProgress(CefRefPtr<CefURLRequest> request, int64 current,
                          int64 total) override {}
  void OnDownloadData(CefRefPtr<CefURLRequest> request, const void* data,
                      size_t data_length) override;
  bool GetAuthCredentials(bool is_proxy, const CefString& host, int port, const CefString& realm,
                          const CefString& scheme, CefRefPtr<CefAuthCallback> callback) override {
    return false;
  }

 private:
  Completion completion_;
  std::string body_;
  IMPLEMENT_REFCOUNTING(RequestClient);
};

}  // namespace orbanel_service

#endif  // APP_SERVICE_REQUEST_CLIENT_H_
