/*
 * Read-only view of an HTTP response: status, error code, MIME type, charset and headers. Headers
 * are kept in a multimap, so a name can repeat.
 */
#pragma once

#include <map>

#include "include/cef_base.h"

class CefResponse : public virtual CefBaseRefCounted {
 public:
  typedef std::multimap<CefString, CefString> HeaderMap;
  static CefRefPtr<CefResponse> Create();

  virtual bool IsReadOnly() = 0;
  virtual cef_errorcode_t GetError() = 0;
  virtual int GetStatus() = 0;
  virtual CefString GetStatusText() = 0;
  virtual CefString GetMimeType() = 0;
  virtual CefString GetCharset() = 0;
  virtual CefString GetHeaderByName(const CefString& name) = 0;
  virtual void GetHeaderMap(HeaderMap& headerMap) = 0;
  virtual CefString GetURL() = 0;
};
