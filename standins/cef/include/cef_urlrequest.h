/*
 * Browser-independent URL requests. Create takes a request, a CefURLRequestClient and a request
 * context, and returns a handle whose getters report the request, its status, error and response.
 * The client receives progress, downloaded data, authentication requests and a completion call.
 */
#pragma once

#include "include/cef_auth_callback.h"
#include "include/cef_base.h"
#include "include/cef_request.h"
#include "include/cef_response.h"

class CefRequestContext;
class CefURLRequestClient;

// A request made outside any browser. It runs on a worker thread; the client's
// callbacks arrive on the thread that created it (an engine thread).
class CefURLRequest : public virtual CefBaseRefCounted {
 public:
  // Takes the request to send, the client to notify and the request context that supplies its
  // storage.
  static CefRefPtr<CefURLRequest> Create(CefRefPtr<CefRequest> request,
                                         CefRefPtr<CefURLRequestClient> client,
                                         CefRefPtr<CefRequestContext> request_context);

  virtual CefRefPtr<CefRequest> GetRequest() = 0;
  virtual CefRefPtr<CefURLRequestClient> GetClient() = 0;
  virtual URLRequestStatus GetRequestStatus() = 0;
  virtual ErrorCode GetRequestError() = 0;
  virtual CefRefPtr<CefResponse> GetResponse() = 0;
  virtual bool ResponseWasCached() = 0;
  virtual void Cancel() = 0;
};

class CefURLRequestClient : public virtual CefBaseRefCounted {
 public:
  virtual void OnRequestComplete(CefRefPtr<CefURLRequest> request) = 0;
  virtual void OnUploadProgress(CefRefPtr<CefURLRequest> request, int64 current, int64 total) = 0;
  virtual void OnDownloadProgress(CefRefPtr<CefURLRequest> request, int64 current, int64 total) = 0;
  virtual void OnDownloadData(CefRefPtr<CefURLRequest> request, const void* data,
                              size_t data_length) = 0;
  // Return true to answer through callback later; false declines.
  virtual bool GetAuthCredentials(bool isProxy, const CefString& host, int port,
                                  const CefString& realm, const CefString& scheme,
                                  CefRefPtr<CefAuthCallback> callback) = 0;
};
