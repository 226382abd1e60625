/*
 * Checks the update server and turns its reply into an offer. CheckForUpdate fills the address
 * template, sends the request with a timeout and hands the reply to OnUpdateCheckReply. That
 * function parses the reply into an UpdateCheckResult and posts the rest of the work to the UI
 * thread. A manual check always reaches the about window's result display. An automatic check goes
 * on only when the server answered with a nonzero code, and it opens the update window when the
 * offered version is above the known one.
 */
#include "app/window/update_check.h"

#include <cctype>
#include <climits>

#include "app/service/http_call.h"
#include "app/utils/update_check_state.h"
#include "app/utils/json_reader.h"
#include "app/utils/server_conf.h"
#include "app/window/about_wnd.h"
#include "app/window/update_wnd.h"
#include "include/base/cef_bind.h"
#include "include/wrapper/cef_closure_task.h"

namespace {

void ReplaceFirst(std::string& text, const std::string& find, const std::string& replacement) {
  const size_t at = text.find(find);
  if (at != std::string::npos)
    text.replace(at, find.size(), replacement);
}

// Null, strings, numbers and booleans pass; objects and arrays do not.
bool IsTextOrMissing(const Json::Value& value) {
  return !value.isObject() && !value.isArray();
}

// A member that is no object or array, as text (numbers and booleans as JSON writes them).
std::string MemberText(const Json::Value& result, const char* name) {
  const Json::Value& value = result[name];
  return value.isNull() ? std::string() : value.asString();
}

// The automatic check's end on the UI thread, where the known version lives.
void OnAutomaticResult(const UpdateCheckResult& result) {
  int offered = 0;
  if (IsNewerAutomaticOffer(result, ServerConf::GetInstance()->GetClientVersion(),
                            &UpdateCheckState::GetInstance()->version, &offered))
    ShowUpdateWindow(offered, result.version_str, result.url);
}

}  // namespace

std::string FillUpdateCheckAddress(const std::string& address_template, int client_version,
                                   const std::string& corp_code) {
  std::string address = address_template;
  // %d is filled before %s, so text from the corp code is never scanned for %d. For example,
  // "x?v=%d&c=%s" with 57 and "ab" gives "x?v=57&c=ab".
  ReplaceFirst(address, "%d", std::to_string(client_version));
  ReplaceFirst(address, "%s", corp_code);
  return address;
}

// answered is set only when the request succeeded with status 200 and the body is a JSON object.
// Its code must be missing or numeric, and its result must be missing or an object with flat
// members. A numeric code that does not fit an int becomes -1.
UpdateCheckResult ReadUpdateReply(bool ok, int status, const std::string& body) {
  UpdateCheckResult result;
  if (!ok || status != 200)
    return result;
  Json::Value reply;
  if (!ReadJson(body, reply) || !reply.isObject())
    return result;
  const Json::Value& code = reply["code"];
  const Json::Value& offer = reply["result"];
  if (!(code.isNull() || code.isNumeric()) || !(offer.isNull() || offer.isObject()))
    return result;
  if (offer.isObject()) {
    // Every member counts, not only the three read: an offer that nests anything is not one
    // this client understands.
    for (const Json::Value& member : offer) {
      if (!IsTextOrMissing(member))
        return result;
    }
    result.url = MemberText(offer, "url");
    result.version = MemberText(offer, "version");
    result.version_str = MemberText(offer, "versionStr");
  }
  if (code.isNumeric())
    result.code = code.isInt() ? code.asInt() : -1;
  result.answered = true;
  return result;
}

// Reads optional leading spaces and a sign, then digits, and ignores whatever follows, so "12abc"
// gives 12. The loop stops once the value passes INT_MAX + 1, which lets the magnitude of INT_MIN
// fit while keeping long long from overflowing. "2147483648" then fails the range check, and
// "-2147483648" passes.
bool ParseLeadingInt32(const std::string& text, int* value) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
    return false;
  long long number = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    number = number * 10 + (text[i] - '0');
    if (number > static_cast<long long>(INT_MAX) + 1)
      return false;
  }
  number = negative ? -number : number;
  if (number > INT_MAX || number < INT_MIN)
    return false;
  *value = static_cast<int>(number);
  return true;
}

// A known version of 0 is first set to the client version. With a known version of 57 and an
// offered version of "58", offered becomes 58 and the result is true; an unparsable version gives
// false.
bool IsNewerAutomaticOffer(const UpdateCheckResult& result, int client_version,
                           int* known_version, int* offered_version) {
  if (!result.answered || result.code == 0)
    return false;
  if (*known_version == 0)
    *known_version = client_version;
  return ParseLeadingInt32(result.version, offered_version) && *known_version < *offered_version;
}

void CheckForUpdate(bool automatic) {
  ServerConf* conf = ServerConf::GetInstance();
  std::string address_template;
  conf->GetCheckUpdateAddress(address_template);
  std::string corp_code;
  conf->GetCorpCode(corp_code, true);
  HttpCall call;
  call.url = FillUpdateCheckAddress(address_template, conf->GetClientVersion(), corp_code);
  call.timeout_ms = kUpdateCheckTimeoutMs;
  StartHttpTextRequest(call, std::string(),
                       [automatic](bool ok, int status, const std::string& body) {
                         OnUpdateCheckReply(automatic, ok, status, body);
                       });
}

void OnUpdateCheckReply(bool automatic, bool ok, int status, const std::string& body) {
  const UpdateCheckResult result = ReadUpdateReply(ok, status, body);
  // An automatic check with nothing to offer ends here without touching the UI thread.
  if (automatic) {
    if (result.answered && result.code != 0)
      CefPostTask(TID_UI, base::Bind([result] { OnAutomaticResult(result); }));
    return;
  }
  // A failed check is reported too, so that the about window leaves its checking state.
  CefPostTask(TID_UI, base::Bind([result] { ShowManualUpdateResult(result); }));
}

void ShowUpdateWindow(int version, const std::string& version_str, const std::string& url) {
  OpenUpdateWindow(version, version_str, url, false);
}
