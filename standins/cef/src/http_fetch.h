#pragma once

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "include/cef_base.h"

namespace cefstandin {

struct FetchRequest {
  std::wstring url;
  std::wstring method = L"GET";
  std::string body;
  std::vector<std::pair<std::wstring, std::wstring>> headers;
  bool ignore_cert_errors = false;
  // Set from another thread to stop the fetch; it then ends with ERR_ABORTED.
  const std::atomic<bool>* cancel = nullptr;
};

struct FetchResult {
  int error = 0;  // cef_errorcode_t, 0 on success
  int status = 0;
  std::string status_text;
  std::string mime;
  std::string charset;
  std::string body;
  std::wstring final_url;
  int cert_status = 0;  // cef_cert_status_t bits of a certificate failure
  std::multimap<std::wstring, std::wstring> headers;
};

// A test's stand-in for the network at one address ("*" at the end of the
// address matches every address with that beginning).
struct LoadRule {
  int error = 0;
  int status = 200;
  std::string body;
  std::string mime = "text/html";
  int delay_ms = 0;
};

void SetLoadRule(const std::wstring& url, const LoadRule& rule);
void ClearLoadRules();
// Connect and receive time-outs of real fetches.
void SetNetworkTimeout(int timeout_ms);
int NetworkTimeout();

// Fetches http, https and file addresses, blocking. Only loopback hosts are
// reached; any other host fails as not resolved, so nothing ever leaves the
// machine. Redirects are followed under the same rule.
FetchResult Fetch(const FetchRequest& request);

const char* ErrorName(int error);
// Schemes the engine loads itself.
bool IsFetchableScheme(const std::wstring& url);

}  // namespace cefstandin
