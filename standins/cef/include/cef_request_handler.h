/*
 * Interface for request and navigation decisions made for one browser, plus render-process
 * notifications. Methods that may answer later receive a callback object (CefRequestCallback,
 * CefAuthCallback or the client-certificate callback declared here); each default returns false or
 * null or does nothing. GetResourceRequestHandler passes per-resource work to a
 * CefResourceRequestHandler.
 */
#pragma once

#include "include/cef_auth_callback.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_request.h"
#include "include/cef_request_callback.h"
#include "include/cef_resource_request_handler.h"
#include "include/cef_ssl_info.h"

class CefX509Certificate;
// Receives the client certificate chosen in OnSelectClientCertificate.
class CefSelectClientCertificateCallback : public virtual CefBaseRefCounted {
 public:
  virtual void Select(CefRefPtr<CefX509Certificate> cert) = 0;
};

class CefRequestHandler : public virtual CefBaseRefCounted {
 public:
  typedef cef_termination_status_t TerminationStatus;
  typedef std::vector<CefRefPtr<CefX509Certificate>> X509CertificateList;

  // Return true to cancel the navigation.
  virtual bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                              CefRefPtr<CefRequest> request, bool user_gesture,
                              bool is_redirect) {
    return false;
  }
  virtual bool OnOpenURLFromTab(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                const CefString& target_url,
                                WindowOpenDisposition target_disposition, bool user_gesture) {
    return false;
  }
  // The default returns null, so the request gets no per-resource hooks; disable_default_handling
  // is an out-parameter it never writes.
  virtual CefRefPtr<CefResourceRequestHandler> GetResourceRequestHandler(
      CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
      bool is_navigation, bool is_download, const CefString& request_initiator,
      bool& disable_default_handling) {
    return nullptr;
  }
  // Return true and answer callback, now or later, to supply credentials; the default false
  // declines.
  virtual bool GetAuthCredentials(CefRefPtr<CefBrowser> browser, const CefString& origin_url,
                                  bool isProxy, const CefString& host, int port,
                                  const CefString& realm, const CefString& scheme,
                                  CefRefPtr<CefAuthCallback> callback) {
    return false;
  }
  // new_size is the requested quota size; answer through callback when returning true.
  virtual bool OnQuotaRequest(CefRefPtr<CefBrowser> browser, const CefString& origin_url,
                              int64 new_size, CefRefPtr<CefRequestCallback> callback) {
    return false;
  }
  // Return true and call callback->Continue(true) to accept the certificate;
  // false cancels the request.
  virtual bool OnCertificateError(CefRefPtr<CefBrowser> browser, cef_errorcode_t cert_error,
                                  const CefString& request_url, CefRefPtr<CefSSLInfo> ssl_info,
                                  CefRefPtr<CefRequestCallback> callback) {
    return false;
  }
  // certificates lists the candidates; a true return means callback->Select will be called with
  // the choice.
  virtual bool OnSelectClientCertificate(CefRefPtr<CefBrowser> browser, bool isProxy,
                                         const CefString& host, int port,
                                         const X509CertificateList& certificates,
                                         CefRefPtr<CefSelectClientCertificateCallback> callback) {
    return false;
  }
  virtual void OnPluginCrashed(CefRefPtr<CefBrowser> browser, const CefString& plugin_path) {}
  virtual void OnRenderViewReady(CefRefPtr<CefBrowser> browser) {}
  // status tells how the render process ended.
  virtual void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser,
                                         TerminationStatus status) {}
};
