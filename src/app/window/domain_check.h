#ifndef APP_WINDOW_DOMAIN_CHECK_H_
#define APP_WINDOW_DOMAIN_CHECK_H_

#include <functional>
#include <string>

// The server's check of a company code before the client restarts on the company's site. A
// request that gets no answer at all is sent again up to three times, 1, 2 and 3 seconds later.
//
// Send from the engine's UI thread; the result comes back there.
struct DomainCheck {
  static constexpr int kTimeoutMs = 10000;
  static constexpr int kMaxRetries = 3;
  static constexpr int kRetryStepMs = 1000;

  std::string url;   // the check address (BuildDomainCheckUrl)
  int tries = 0;     // retries made so far
  bool switching = false;
  std::string code;  // the company code
  std::string site;  // the site address that is saved when the code is accepted
};

// How a check ended: |result| is the reply's "code" (200 when it has none that is a number) for
// a complete 200 answer, else the HTTP status or the library's failure value.
struct DomainCheckOutcome {
  int result = 0;
  bool accepted = false;
};

// "<scheme><code>.<realm>/api/dmcheck?domain=<code percent-encoded>". |code| must have passed
// IsHostLabel.
std::string BuildDomainCheckUrl(bool https, const std::string& code, const std::string& realm);

// The outcome of a finished request. Only a complete 200 answer can be accepted, and only when
// its "code" is absent, not a number, 200, 28 or 51: a failed request's status is never taken
// for the server's word.
DomainCheckOutcome EvaluateDomainCheck(bool ok, int status, const std::string& body);

// True when a request that ended with |status| after |tries| retries is sent again.
bool ShouldRetryDomainCheck(int status, int tries);

using DomainCheckDone =
    std::function<void(const DomainCheckOutcome& outcome, const std::string& site)>;

// Sends |check| (a POST without a body) and calls |done| on the UI thread when it has ended,
// after the retries.
void SendDomainCheck(const DomainCheck& check, const DomainCheckDone& done);

#endif  // APP_WINDOW_DOMAIN_CHECK_H_
