/*
 * Abstract, reference-counted view of a DOM node that offers only read queries.
 */
#pragma once

#include "include/cef_base.h"

class CefDOMNode : public virtual CefBaseRefCounted {
 public:
  virtual bool IsEditable() = 0;
  virtual CefString GetName() = 0;
  virtual CefString GetValue() = 0;
  virtual CefString GetElementTagName() = 0;
};
