/*
 * Abstract HTTP request model. A CefRequest carries the URL, method, headers, flags and optional
 * post data, and a CefPostData holds a list of CefPostDataElement byte buffers. Each class has a
 * static Create factory for new instances; all reads and writes go through pure virtual accessors.
 */
#pragma once

#include <map>
#include <vector>

#include "include/cef_base.h"

class CefPostDataElement : public virtual CefBaseRefCounted {
 public:
  static CefRefPtr<CefPostDataElement> Create();
  virtual void SetToBytes(size_t size, const void* bytes) = 0;
  virtual size_t GetBytesCount() = 0;
  // Takes the caller's buffer and its size; use GetBytesCount first to size the buffer.
  virtual size_t GetBytes(size_t size, void* bytes) = 0;
};

class CefPostData : public virtual CefBaseRefCounted {
 public:
  typedef std::vector<CefRefPtr<CefPostDataElement>> ElementVector;
  static CefRefPtr<CefPostData> Create();
  virtual size_t GetElementCount() = 0;
  virtual void GetElements(ElementVector& elements) = 0;
  virtual bool AddElement(CefRefPtr<CefPostDataElement> element) = 0;
  virtual void RemoveElements() = 0;
};

// An HTTP request (navigation or URL request).
class CefRequest : public virtual CefBaseRefCounted {
 public:
  // A multimap, so one header name can hold several values.
  typedef std::multimap<CefString, CefString> HeaderMap;

  static CefRefPtr<CefRequest> Create();

  virtual bool IsReadOnly() = 0;
  virtual CefString GetURL() = 0;
  virtual void SetURL(const CefString& url) = 0;
  virtual CefString GetMethod() = 0;
  virtual void SetMethod(const CefString& method) = 0;
  virtual CefString GetReferrerURL() = 0;
  virtual CefRefPtr<CefPostData> GetPostData() = 0;
  virtual void SetPostData(CefRefPtr<CefPostData> postData) = 0;
  virtual void GetHeaderMap(HeaderMap& headerMap) = 0;
  virtual void SetHeaderMap(const HeaderMap& headerMap) = 0;
  virtual CefString GetHeaderByName(const CefString& name) = 0;
  // overwrite chooses whether an existing value for name is replaced.
  virtual void SetHeaderByName(const CefString& name, const CefString& value, bool overwrite) = 0;
  virtual int GetFlags() = 0;
  virtual void SetFlags(int flags) = 0;
  virtual CefString GetFirstPartyForCookies() = 0;
  virtual cef_resource_type_t GetResourceType() = 0;
  virtual cef_transition_type_t GetTransitionType() = 0;
  virtual uint64 GetIdentifier() = 0;
};
