/*
 * Gives the process-message interface a concrete class that holds a name and an argument list.
 * CefProcessMessage::Create starts one with a fresh empty list. ProcessMessageWithArguments uses
 * the caller's list, or a fresh one when given null. Copy duplicates the list, so a copy's
 * arguments are not shared with the original.
 */
#include "process_message_impl.h"

namespace {

class ProcessMessageImpl : public CefProcessMessage {
 public:
  ProcessMessageImpl(const CefString& name, CefRefPtr<CefListValue> args)
      : name_(name), args_(args) {}
  bool IsValid() override { return true; }
  bool IsReadOnly() override { return false; }
  CefRefPtr<CefProcessMessage> Copy() override {
    return new ProcessMessageImpl(name_, args_->Copy());
  }
  CefString GetName() override { return name_; }
  CefRefPtr<CefListValue> GetArgumentList() override { return args_; }

 private:
  CefString name_;
  CefRefPtr<CefListValue> args_;
  IMPLEMENT_REFCOUNTING(ProcessMessageImpl);
};

}  // namespace

namespace cefstandin {

CefRefPtr<CefProcessMessage> ProcessMessageWithArguments(const CefString& name,
                                                         CefRefPtr<CefListValue> args) {
  return new ProcessMessageImpl(name, args ? args : CefListValue::Create());
}

}  // namespace cefstandin

CefRefPtr<CefProcessMessage> CefProcessMessage::Create(const CefString& name) {
  return new ProcessMessageImpl(name, CefListValue::Create());
}
