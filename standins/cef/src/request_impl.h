/*
 * Declares the request and response objects behind CefRequest and CefResponse. RequestImpl defines
 * its locked accessors in the source file and keeps the rest inline. ResponseImpl has no setters,
 * so the code that builds a response writes its public fields directly.
 */
#pragma once

#include <mutex>

#include "include/cef_request.h"
#include "include/cef_response.h"

namespace cefstandin {

class RequestImpl : public CefRequest {
 public:
  RequestImpl() = default;
  // Set through SetReadOnly; while true, the URL, method, post data and header setters do nothing.
  bool IsReadOnly() override { return read_only_; }
  CefString GetURL() override;
  void SetURL(const CefString& url) override;
  CefString GetMethod() override;
  void SetMethod(const CefString& method) override;
  CefString GetReferrerURL() override { return CefString(); }
  CefRefPtr<CefPostData> GetPostData() override;
  void SetPostData(CefRefPtr<CefPostData> postData) override;
  void GetHeaderMap(HeaderMap& headerMap) override;
  void SetHeaderMap(const HeaderMap& headerMap) override;
  CefString GetHeaderByName(const CefString& name) override;
  void SetHeaderByName(const CefString& name, const CefString& value, bool overwrite) override;
  int GetFlags() override { return flags_; }
  void SetFlags(int flags) override { flags_ = flags; }
  CefString GetFirstPartyForCookies() override { return CefString(); }
  cef_resource_type_t GetResourceType() override { return resource_type_; }
  cef_transition_type_t GetTransitionType() override { return transition_; }
  uint64 GetIdentifier() override { return identifier_; }

  // Records the resource and transition types and draws a fresh identifier, so calling it twice
  // gives the request a new one.
  void SetNavigation(cef_resource_type_t type, cef_transition_type_t transition);
  void SetReadOnly(bool ro) { read_only_ = ro; }
  std::string BodyBytes();

 private:
  // Guards url_, method_, post_data_ and headers_; the flags, type and identifier fields are read
  // and written without it.
  std::mutex lock_;
  bool read_only_ = false;
  CefString url_;
  // Requests are GET until SetMethod changes them.
  CefString method_ = "GET";
  CefRefPtr<CefPostData> post_data_;
  HeaderMap headers_;
  int flags_ = 0;
  cef_resource_type_t resource_type_ = RT_XHR;
  cef_transition_type_t transition_ = TT_EXPLICIT;
  uint64 identifier_ = 0;
  IMPLEMENT_REFCOUNTING(RequestImpl);
};

class ResponseImpl : public CefResponse {
 public:
  // Always read-only, as the class offers no setters.
  bool IsReadOnly() override { return true; }
  cef_errorcode_t GetError() override { return error_; }
  int GetStatus() override { return status_; }
  CefString GetStatusText() override { return status_text_; }
  CefString GetMimeType() override { return mime_; }
  CefString GetCharset() override { return charset_; }
  CefString GetHeaderByName(const CefString& name) override;
  void GetHeaderMap(HeaderMap& headerMap) override { headerMap = headers_; }
  CefString GetURL() override { return url_; }

  cef_errorcode_t error_ = ERR_NONE;
  // Zero until code assigns a status.
  int status_ = 0;
  CefString status_text_;
  CefString mime_;
  CefString charset_;
  CefString url_;
  HeaderMap headers_;

 private:
  IMPLEMENT_REFCOUNTING(ResponseImpl);
};

}  // namespace cefstandin
