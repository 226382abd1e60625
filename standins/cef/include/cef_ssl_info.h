/*
 * TLS connection information: certificate status flags plus an empty certificate interface.
 */
#pragma once

#include "include/cef_base.h"

class CefX509Certificate : public virtual CefBaseRefCounted {};

class CefSSLInfo : public virtual CefBaseRefCounted {
 public:
  virtual cef_cert_status_t GetCertStatus() = 0;
  virtual CefRefPtr<CefX509Certificate> GetX509Certificate() = 0;
};
