#pragma once

#include "include/cef_base.h"

// Answers a request decision later: allow or cancel.
class CefRequestCallback : public virtual CefBaseRefCounted {
 public:
  virtual void Continue(bool allow) = 0;
  virtual void Cancel() = 0;
};
