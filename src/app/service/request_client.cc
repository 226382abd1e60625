/*
 * Accumulates a URL request's downloaded bytes and, at completion, hands the error, status and
 * body to the stored completion at most once.
 */
#include "app/service/request_client.h"

#include "include/cef_response.h"

namespace orbanel_service {

void RequestClient::OnRequestComplete(CefRefPtr<CefURLRequest> request) {
  // Moved out and cleared before the call, so a completion that was dropped or has already run
  // never fires.
  Completion completion = std::move(completion_);
  completion_ = nullptr;
  if (!completion) return;
  CefRefPtr<CefResponse> response = request->GetResponse();
  completion(request->GetRequestError(), response ? response->GetStatus() : 0, body_);
}

void RequestClient::OnDownloadData(CefRefPtr<CefURLRequest> request, const void* data,
                                   size_t data_length) {
  body_.append(static_cast<const char*>(data), data_length);
}

}  // namespace orbanel_service
