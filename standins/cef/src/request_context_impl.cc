/*
 * Implements CEF request contexts as in-memory objects that keep preferences in a mutex-guarded
 * map and report creation and preference changes as automation events. CreateContext builds a
 * non-global context and passes it through Announce, which sends the creation event and, when a
 * handler is given, posts OnRequestContextInitialized to the UI thread. GetGlobalContext returns
 * one shared context with default settings and no handler.
 */
#include <map>
#include <mutex>

#include "automation.h"
#include "engine.h"
#include "include/cef_request_context.h"
#include "values_impl.h"

namespace {

class RequestContextImpl : public CefRequestContext {
 public:
  RequestContextImpl(const CefRequestContextSettings& settings, CefRefPtr<CefRequestContextHandler> handler,
                     bool global)
      : settings_(settings), handler_(handler), global_(global) {}

  bool IsSame(CefRefPtr<CefRequestContext> other) override { return other.get() == this; }
  // Contexts share when they are the same object or report equal cache paths, so two contexts
  // created from the same other context share with each other.
  bool IsSharingWith(CefRefPtr<CefRequestContext> other) override {
    return IsSame(other) || (other && other->GetCachePath() == GetCachePath());
  }
  bool IsGlobal() override { return global_; }
  CefRefPtr<CefRequestContextHandler> GetHandler() override { return handler_; }
  CefString GetCachePath() override { return settings_.cache_path; }
  bool HasPreference(const CefString& name) override {
    std::lock_guard<std::mutex> g(lock_);
    return prefs_.count(name.ToWString()) != 0;
  }
  CefRefPtr<CefValue> GetPreference(const CefString& name) override {
    std::lock_guard<std::mutex> g(lock_);
    auto it = prefs_.find(name.ToWString());
    // Returns a copy, so a caller changing the result leaves the stored preference untouched; an
    // unknown name yields null.
    return it == prefs_.end() ? nullptr : it->second->Copy();
  }
  CefRefPtr<CefDictionaryValue> GetAllPreferences(bool include_defaults) override {
    std::lock_guard<std::mutex> g(lock_);
    CefRefPtr<CefDictionaryValue> all = CefDictionaryValue::Create();
    for (const auto& kv : prefs_) all->SetValue(kv.first, kv.second->Copy());
    return all;
  }
  bool CanSetPreference(const CefString& name) override { return CefCurrentlyOn(TID_UI); }
  bool SetPreference(const CefString& name, CefRefPtr<CefValue> value, CefString& error) override {
    // The event is sent before the thread check, so a call that then fails off the UI thread is
    // still reported.
    cefstandin::AutomationEvent("CefRequestContext::SetPreference")
        .Arg("name", name)
        .ArgJson("value", cefstandin::ValueToJson(value))
        .Send();
    if (!CefCurrentlyOn(TID_UI)) {
      error = "Must be called on the browser process UI thread";
      return false;
    }
    std::lock_guard<std::mutex> g(lock_);
    // A null value removes the preference, so HasPreference then returns false for that name.
    if (value) prefs_[name.ToWString()] = value->Copy();
    else prefs_.erase(name.ToWString());
    return true;
  }

 private:
  CefRequestContextSettings settings_;
  CefRefPtr<CefRequestContextHandler> handler_;
  bool global_;
  std::mutex lock_;
  std::map<std::wstring, CefRefPtr<CefValue>> prefs_;
  IMPLEMENT_REFCOUNTING(RequestContextImpl);
};

CefRefPtr<CefRequestContext> Announce(CefRefPtr<RequestContextImpl> context) {
  cefstandin::AutomationEvent("CefRequestContext::CreateContext")
      .Arg("cache_path", context->GetCachePath())
      .Arg("has_handler", context->GetHandler() != nullptr)
      .Send();
  CefRefPtr<CefRequestContextHandler> handler = context->GetHandler();
  if (handler) {
    // The posted task holds its own reference, keeping the context alive until the handler runs
    // even if the caller drops its pointer.
    CefRefPtr<CefRequestContext> c = context.get();
    cefstandin::PostInternal(TID_UI, [handler, c] { handler->OnRequestContextInitialized(c); });
  }
  return context.get();
}

}  // namespace

CefRefPtr<CefRequestContext> CefRequestContext::GetGlobalContext() {
  // Created once on the first call and kept for the life of the process; it does not go through
  // Announce, so no creation event is sent for it.
  static CefRefPtr<CefRequestContext> global =
      new RequestContextImpl(CefRequestContextSettings(), nullptr, true);
  return global;
}

CefRefPtr<CefRequestContext> CefRequestContext::CreateContext(const CefRequestContextSettings& settings,
                                                              CefRefPtr<CefRequestContextHandler> handler) {
  return Announce(new RequestContextImpl(settings, handler, false));
}

CefRefPtr<CefRequestContext> CefRequestContext::CreateContext(CefRefPtr<CefRequestContext> other,
                                                              CefRefPtr<CefRequestContextHandler> handler) {
  CefRequestContextSettings settings;
  // Only the cache path is taken from other; a null other leaves every setting at its default.
  if (other) settings.cache_path = other->GetCachePath();
  return Announce(new RequestContextImpl(settings, handler, false));
}
