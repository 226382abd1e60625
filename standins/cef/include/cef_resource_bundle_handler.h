/*
 * Optional source of localized strings and data resources; both defaults return false.
 */
#pragma once

#include "include/cef_base.h"

class CefResourceBundleHandler : public virtual CefBaseRefCounted {
 public:
  virtual bool GetLocalizedString(int string_id, CefString& string) { return false; }
  virtual bool GetDataResource(int resource_id, void*& data, size_t& data_size) { return false; }
};
