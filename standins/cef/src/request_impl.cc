/*
 * Implements the request, response and post-data objects handed to CEF clients. Requests keep
 * their fields behind a mutex, ignore setters once marked read-only and match header names
 * case-insensitively through Lower. Post data is a list of elements that each hold their own byte
 * copy, and BodyBytes joins them into one string. Each request gets an identifier from a
 * process-wide counter when SetNavigation runs.
 */
#include "request_impl.h"

#include <atomic>
#include <vector>

namespace cefstandin {
namespace {

// Starts at 1, so a request that has been through SetNavigation has a nonzero identifier, while
// one that never has keeps 0.
std::atomic<uint64> g_next_request_id{1};

// Folds case one wide character at a time, so Content-Type and content-type compare equal.
std::wstring Lower(std::wstring s) {
  for (auto& c : s) c = static_cast<wchar_t>(towlower(c));
  return s;
}

class PostDataElementImpl : public CefPostDataElement {
 public:
  void SetToBytes(size_t size, const void* bytes) override {
    const char* p = static_cast<const char*>(bytes);
    data_.assign(p, p + size);
  }
  size_t GetBytesCount() override { return data_.size(); }
  size_t GetBytes(size_t size, void* bytes) override {
    // Copies at most the caller's buffer size and returns the count copied: a 10-byte element read
    // into a 4-byte buffer gives its first 4 bytes and returns 4.
    size_t n = std::min(size, data_.size());
    memcpy(bytes, data_.data(), n);
    return n;
  }

 private:
  std::string data_;
  IMPLEMENT_REFCOUNTING(PostDataElementImpl);
};

class PostDataImpl : public CefPostData {
 public:
  size_t GetElementCount() override { return elements_.size(); }
  // The vector is copied, but its entries are shared references to the same elements.
  void GetElements(ElementVector& elements) override { elements = elements_; }
  bool AddElement(CefRefPtr<CefPostDataElement> element) override {
    elements_.push_back(element);
    return true;
  }
  void RemoveElements() override { elements_.clear(); }

 private:
  ElementVector elements_;
  IMPLEMENT_REFCOUNTING(PostDataImpl);
};

}  // namespace

CefString RequestImpl::GetURL() {
  std::lock_guard<std::mutex> g(lock_);
  return url_;
}
void RequestImpl::SetURL(const CefString& url) {
  std::lock_guard<std::mutex> g(lock_);
  if (!read_only_) url_ = url;
}
CefString RequestImpl::GetMethod() {
  std::lock_guard<std::mutex> g(lock_);
  return method_;
}
void RequestImpl::SetMethod(const CefString& method) {
  std::lock_guard<std::mutex> g(lock_);
  if (!read_only_) method_ = method;
}
CefRefPtr<CefPostData> RequestImpl::GetPostData() {
  std::lock_guard<std::mutex> g(lock_);
  return post_data_;
}
void RequestImpl::SetPostData(CefRefPtr<CefPostData> postData) {
  std::lock_guard<std::mutex> g(lock_);
  if (!read_only_) post_data_ = postData;
}
void RequestImpl::GetHeaderMap(HeaderMap& headerMap) {
  std::lock_guard<std::mutex> g(lock_);
  headerMap = headers_;
}
void RequestImpl::SetHeaderMap(const HeaderMap& headerMap) {
  std::lock_guard<std::mutex> g(lock_);
  if (!read_only_) headers_ = headerMap;
}
CefString RequestImpl::GetHeaderByName(const CefString& name) {
  std::lock_guard<std::mutex> g(lock_);
  for (const auto& kv : headers_)
    if (Lower(kv.first.ToWString()) == Lower(name.ToWString())) return kv.second;
  return CefString();
}
void RequestImpl::SetHeaderByName(const CefString& name, const CefString& value, bool overwrite) {
  std::lock_guard<std::mutex> g(lock_);
  if (read_only_) return;
  // Only the first case-insensitive match is changed and it keeps its original spelling; without
  // overwrite an existing header is left as it is.
  for (auto it = headers_.begin(); it != headers_.end(); ++it) {
    if (Lower(it->first.ToWString()) == Lower(name.ToWString())) {
      if (overwrite) it->second = value;
      return;
    }
  }
  // No header matched in any case, so the new one is added with the caller's spelling.
  headers_.emplace(name, value);
}
void RequestImpl::SetNavigation(cef_resource_type_t type, cef_transition_type_t transition) {
  resource_type_ = type;
  transition_ = transition;
  identifier_ = g_next_request_id++;
}
std::string RequestImpl::BodyBytes() {
  // The lock is held only while fetching the post data; the elements are read after it is
  // released.
  CefRefPtr<CefPostData> data = GetPostData();
  std::string out;
  if (!data) return out;
  CefPostData::ElementVector elements;
  data->GetElements(elements);
  for (const auto& e : elements) {
    std::vector<char> buf(e->GetBytesCount());
    // Empty elements skip the read, and appending an empty buffer adds nothing.
    if (!buf.empty()) e->GetBytes(buf.size(), buf.data());
    out.append(buf.begin(), buf.end());
  }
  return out;
}

CefString ResponseImpl::GetHeaderByName(const CefString& name) {
  for (const auto& kv : headers_)
    if (Lower(kv.first.ToWString()) == Lower(name.ToWString())) return kv.second;
  return CefString();
}

}  // namespace cefstandin

CefRefPtr<CefRequest> CefRequest::Create() {
  CefRefPtr<cefstandin::RequestImpl> r = new cefstandin::RequestImpl();
  // Gives each new request its identifier from the shared counter.
  r->SetNavigation(RT_XHR, TT_EXPLICIT);
  return r.get();
}
CefRefPtr<CefResponse> CefResponse::Create() { return new cefstandin::ResponseImpl(); }
CefRefPtr<CefPostData> CefPostData::Create() { return new cefstandin::PostDataImpl(); }
CefRefPtr<CefPostDataElement> CefPostDataElement::Create() {
  return new cefstandin::PostDataElementImpl();
}
