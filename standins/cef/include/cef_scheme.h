#pragma once

#include "include/cef_base.h"

// Handed to CefApp::OnRegisterCustomSchemes in every process.
class CefSchemeRegistrar : public CefBaseScoped {
 public:
  // options: cef_scheme_options_t bits. False when the scheme is already registered.
  virtual bool AddCustomScheme(const CefString& scheme_name, int options) = 0;
};
