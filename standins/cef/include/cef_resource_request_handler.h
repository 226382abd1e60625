/*
 * Per-request hooks for one resource load, handed out by
 * CefRequestHandler::GetResourceRequestHandler. The methods cover the stages of a load: cookie
 * filtering, the pre-load decision, a custom resource handler, redirects, the response, a response
 * filter, completion and external protocol handling. Three of the returned helper types are empty
 * interfaces declared here. Every default returns null, false or RV_CONTINUE, or does nothing.
 */
#pragma once

#include "include/cef_base.h"
#include "include/cef_request.h"
#include "include/cef_request_callback.h"
#include "include/cef_response.h"

class CefBrowser;
class CefFrame;

class CefCookieAccessFilter : public virtual CefBaseRefCounted {};
class CefResourceHandler : public virtual CefBaseRefCounted {};
class CefResponseFilter : public virtual CefBaseRefCounted {};

// Per-request hooks of one resource load.
class CefResourceRequestHandler : public virtual CefBaseRefCounted {
 public:
  virtual CefRefPtr<CefCookieAccessFilter> GetCookieAccessFilter(CefRefPtr<CefBrowser> browser,
                                                                 CefRefPtr<CefFrame> frame,
                                                                 CefRefPtr<CefRequest> request) {
    return nullptr;
  }
  // The default returns RV_CONTINUE; callback lets an override decide later.
  virtual ReturnValue OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser,
                                           CefRefPtr<CefFrame> frame,
                                           CefRefPtr<CefRequest> request,
                                           CefRefPtr<CefRequestCallback> callback) {
    return RV_CONTINUE;
  }
  virtual CefRefPtr<CefResourceHandler> GetResourceHandler(CefRefPtr<CefBrowser> browser,
                                                           CefRefPtr<CefFrame> frame,
                                                           CefRefPtr<CefRequest> request) {
    return nullptr;
  }
  // new_url is a writable reference, so an override can change where the redirect leads.
  virtual void OnResourceRedirect(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                  CefRefPtr<CefRequest> request,
                                  CefRefPtr<CefResponse> response, CefString& new_url) {}
  virtual bool OnResourceResponse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                  CefRefPtr<CefRequest> request,
                                  CefRefPtr<CefResponse> response) {
    return false;
  }
  virtual CefRefPtr<CefResponseFilter> GetResourceResponseFilter(
      CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
      CefRefPtr<CefResponse> response) {
    return nullptr;
  }
  // Reports the final status and how much content was received for this request.
  virtual void OnResourceLoadComplete(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                      CefRefPtr<CefRequest> request,
                                      CefRefPtr<CefResponse> response, URLRequestStatus status,
                                      int64 received_content_length) {}
  // allow_os_execution is passed by reference; the default leaves it unchanged.
  virtual void OnProtocolExecution(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                   CefRefPtr<CefRequest> request, bool& allow_os_execution) {}
};
