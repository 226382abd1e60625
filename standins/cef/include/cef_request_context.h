/*
 * Request contexts and their settings. The static factories return the global context or create a
 * new one, either from settings or by sharing with an existing context, each taking a
 * CefRequestContextHandler. Instances then answer identity and sharing queries and read or write
 * preferences by name.
 */
#pragma once

#include "include/cef_base.h"
#include "include/cef_request_context_handler.h"
#include "include/cef_values.h"

// Settings for CreateContext; the three int flags start at 0.
struct CefRequestContextSettings {
  CefString cache_path;
  int persist_session_cookies = 0;
  int persist_user_preferences = 0;
  int ignore_certificate_errors = 0;
  CefString accept_language_list;
};

// Groups browsers that share cache, cookies and preferences.
class CefRequestContext : public virtual CefBaseRefCounted {
 public:
  static CefRefPtr<CefRequestContext> GetGlobalContext();
  static CefRefPtr<CefRequestContext> CreateContext(const CefRequestContextSettings& settings,
                                                    CefRefPtr<CefRequestContextHandler> handler);
  // This overload builds on other instead of taking new settings, so the result can share its
  // storage.
  static CefRefPtr<CefRequestContext> CreateContext(CefRefPtr<CefRequestContext> other,
                                                    CefRefPtr<CefRequestContextHandler> handler);

  virtual bool IsSame(CefRefPtr<CefRequestContext> other) = 0;
  virtual bool IsSharingWith(CefRefPtr<CefRequestContext> other) = 0;
  virtual bool IsGlobal() = 0;
  virtual CefRefPtr<CefRequestContextHandler> GetHandler() = 0;
  virtual CefString GetCachePath() = 0;
  virtual bool HasPreference(const CefString& name) = 0;
  virtual CefRefPtr<CefValue> GetPreference(const CefString& name) = 0;
  virtual CefRefPtr<CefDictionaryValue> GetAllPreferences(bool include_defaults) = 0;
  virtual bool CanSetPreference(const CefString& name) = 0;
  // UI thread only. On failure returns false and fills error.
  virtual bool SetPreference(const CefString& name, CefRefPtr<CefValue> value,
                             CefString& error) = 0;
};
