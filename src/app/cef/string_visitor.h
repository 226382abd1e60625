#ifndef APP_CEF_STRING_VISITOR_H_
#define APP_CEF_STRING_VISITOR_H_

#include <functional>

#include "include/cef_frame.h"

namespace orbanel_cef {

// Hands a frame's text to a closure. UI thread only.
class MyCefStringVisitor : public CefStringVisitor {
 public:
  explicit MyCefStringVisitor(std::function<void(const CefString&)> on_text)
      : on_text_(std::move(on_text)) {}

  void Visit(const CefString& string) override {
    text_ = string;
    if (on_text_) on_text_(text_);
  }

 private:
  CefString text_;
  std::function<void(const CefString&)> on_text_;
  IMPLEMENT_REFCOUNTING(MyCefStringVisitor);
};

}  // namespace orbanel_cef

#endif  // APP_CEF_STRING_VISITOR_H_
