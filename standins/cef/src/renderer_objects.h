#pragma once

#include <json/json.h>

#include <functional>
#include <map>
#include <string>

#include "include/cef_browser.h"
#include "include/cef_v8.h"

namespace cefstandin {

// The page side of a script context's query functions: what the page passes
// to window.cefQuery and gets back.
struct PageQuery {
  std::string request;
  bool persistent = false;
  std::function<void(const std::string& response)> on_success;
  std::function<void(int code, const std::string& message)> on_failure;
};

// A script context of one document of a frame in the renderer. Native
// functions installed on its window object are what the page can call.
class V8ContextImpl : public CefV8Context {
 public:
  typedef std::function<int(const PageQuery& query)> QueryFunction;
  typedef std::function<void(int query_id)> CancelFunction;

  V8ContextImpl(int id, CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame);

  bool IsValid() override { return valid_; }
  CefRefPtr<CefBrowser> GetBrowser() override { return browser_; }
  CefRefPtr<CefFrame> GetFrame() override { return frame_; }
  bool Enter() override { return valid_; }
  bool Exit() override { return valid_; }
  bool IsSame(CefRefPtr<CefV8Context> that) override;

  int id() const { return id_; }
  void Invalidate() { valid_ = false; }
  void SetQueryFunction(const std::string& name, QueryFunction fn) { query_functions_[name] = fn; }
  void SetCancelFunction(const std::string& name, CancelFunction fn) { cancel_functions_[name] = fn; }
  QueryFunction FindQueryFunction(const std::string& name);
  CancelFunction FindCancelFunction(const std::string& name);

 private:
  const int id_;
  bool valid_ = true;
  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<CefFrame> frame_;
  std::map<std::string, QueryFunction> query_functions_;
  std::map<std::string, CancelFunction> cancel_functions_;
  IMPLEMENT_REFCOUNTING(V8ContextImpl);
};

// Sends a message from the renderer to the browser process.
void SendToBrowserProcess(const Json::Value& message);

}  // namespace cefstandin
