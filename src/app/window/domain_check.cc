/*
 * Builds, sends and judges the company-code check. SendDomainCheck posts the request. Its reply
 * handler retries a request that got status 0, with a growing delay. Any other reply is turned
 * into an outcome by EvaluateDomainCheck and posted to the UI thread together with the site to
 * save.
 */
#include "app/window/domain_check.h"

#include "app/service/http_call.h"
#include "app/utils/json_reader.h"
#include "app/utils/url_escape.h"
#include "base/log/log.h"
#include "include/base/cef_bind.h"
#include "include/wrapper/cef_closure_task.h"

namespace {

bool IsAcceptedResult(int result) { return result == 200 || result == 28 || result == 51; }

}  // namespace

std::string BuildDomainCheckUrl(bool https, const std::string& code, const std::string& realm) {
  return std::string(https ? "https://" : "http://") + code + "." + realm +
         "/api/dmcheck?domain=" + EscapeUrlComponent(code);
}

DomainCheckOutcome EvaluateDomainCheck(bool ok, int status, const std::string& body) {
  DomainCheckOutcome outcome;
  // A failed request or a non-200 status becomes the result unchanged and is never accepted; for
  // example, 404 gives result 404. A 200 status with ok false also stays unaccepted.
  if (!ok || status != 200) {
    outcome.result = status;
    return outcome;
  }
  outcome.result = 200;
  Json::Value reply;
  // A body that is not a JSON object, or whose code is not a number, leaves the result at 200,
  // which is accepted.
  if (ReadJson(body, reply) && reply.isObject() && reply["code"].isNumeric()) {
    const Json::Value& code = reply["code"];
    // A number that is not a whole 32-bit value cannot be one of the accepted codes.
    outcome.result = code.isInt() ? code.asInt() : -1;
  }
  outcome.accepted = IsAcceptedResult(outcome.result);
  return outcome;
}

bool ShouldRetryDomainCheck(int status, int tries) {
  return status == 0 && tries < DomainCheck::kMaxRetries;
}

void SendDomainCheck(const DomainCheck& check, const DomainCheckDone& done) {
  HttpCall call;
  call.url = check.url;
  call.post = true;
  call.timeout_ms = DomainCheck::kTimeoutMs;
  StartHttpTextRequest(call, std::string(), [check, done](bool ok, int status,
                                                          const std::string& body) {
    VLOG(LV_APP, "CheckDomain res: %s", body.c_str());
    // Only status 0 is retried, and only while fewer than kMaxRetries retries have been made.
    if (!(ok && status == 200) && ShouldRetryDomainCheck(status, check.tries)) {
      DomainCheck again = check;
      ++again.tries;
      VLOG(LV_APP, "CheckDomain retry: %d, url: %s", again.tries, again.site.c_str());
      // The delay grows with each retry: 1000, then 2000, then 3000 ms, as tries goes 1, 2, 3.
      CefPostDelayedTask(TID_UI, base::Bind([again, done] { SendDomainCheck(again, done); }),
                         again.tries * DomainCheck::kRetryStepMs);
      return;
    }
    const DomainCheckOutcome outcome = EvaluateDomainCheck(ok, status, body);
    const std::string site = check.site;
    CefPostTask(TID_UI, base::Bind([done, outcome, site] { done(outcome, site); }));
  });
}
