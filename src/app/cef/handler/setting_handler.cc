/*
 * Parses each bridge query and routes it by type to one of four handlers, each of which answers
 * through the callback and returns true once it has claimed the query. A false return leaves the
 * query for another router handler. That happens for an unparsable request, an unknown type or a
 * member of the wrong kind. VoIP work goes through RunVoip, whose status code OnVoip turns into
 * success on zero and failure with that code otherwise. Every effect goes through the
 * BridgeServices given at construction.
 */
#include "app/cef/handler/setting_handler.h"

#include "app/utils/host_name_check.h"
#include "app/utils/plain_file_name.h"
#include "app/utils/url_redact.h"
#include "base/log/log.h"
#include "base/util/string_util.h"

namespace orbanel_cef {
namespace {

// The build this client was made from, reported with every login.
constexpr char kBuildId[] = "5d1c0e7a9b3f4e2d8c6a1b0f9e8d7c6b5a4f3e2d";

// Roles allowed the chat helper; any other role is refused even when the page grants authority.
bool IsChatHelperRole(int role) {
  return role == -10 || role == -2 || role == 0 || role == 1 || role == 2;
}

// An empty indentation gives compact one-line JSON, as CapabilityDocument uses; ParamsForLog
// passes a tab.
std::string WriteJson(const Json::Value& value, const char* indentation) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = indentation;
  return Json::writeString(builder, value);
}

}  // namespace

std::string CapabilityDocument() {
  Json::Value doc(Json::objectValue);
  doc["audioH5"] = true;
  doc["flash"] = true;
  doc["imageView"] = false;
  doc["screenshotV2"] = true;
  doc["supportVoip"] = true;
  return WriteJson(doc, "");
}

std::string ParamsForLog(const Json::Value& params) {
  // A copy, so the caller's parameters keep their values; only top-level members are blanked, and
  // a non-object is written as it is.
  Json::Value copy = params;
  if (copy.isObject()) {
    for (const char* secret : {"voipPwd", "voipKey"}) {
      // Blanked rather than removed, so the member still shows in the log with an empty value.
      if (copy.isMember(secret)) copy[secret] = "";
    }
  }
  return WriteJson(copy, "\t");
}

bool SettingHandler::OnQuery(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                             int64 query_id, const CefString& request, bool persistent,
                             QueryCallback callback) {
  BridgeRequest parsed;
  // Text that does not parse as a bridge request is left to the other handlers.
  if (!ParseBridgeRequest(request.ToString(), parsed)) return false;
  return Handle(parsed, MakeQueryOrigin(browser, frame), callback);
}

bool SettingHandler::Handle(const BridgeRequest& request, const QueryOrigin& origin,
                            QueryCallback callback) {
  if (request.type == "setting") return OnSetting(request, callback);
  if (request.type == "voip") return OnVoip(request, origin, callback);
  if (request.type == "user") return OnUser(request, callback);
  if (request.type == "misc") return OnMisc(request, callback);
  return false;
}

bool SettingHandler::OnSetting(const BridgeRequest& request, QueryCallback callback) {
  if (request.fn == "testNetwork") {
    services_.OpenNetworkTest();
    callback->Success("");
    return true;
  }
  VLOG(LV_WAR, "[api]setting.call %s,abandon", request.fn.c_str());
  callback->Failure(-1, "");
  // Any other setting function is claimed and failed with -1, not passed on.
  return true;
}

bool SettingHandler::RunVoip(const BridgeRequest& request, const QueryOrigin& origin,
                             int& result) {
  const std::string& fn = request.fn;
  const Json::Value& params = request.params;
  // The result starts at 0, so a function that sets nothing counts as a success.
  result = 0;
  if (fn == "login") {
    VLOG(LV_APP, "[api]voip.call login");
    std::string user, password, key;
    // All three members are read before any device or VoIP call; a wrong kind returns false and
    // leaves the query unclaimed.
    if (!ReadText(params, "voipUser", user) || !ReadText(params, "voipPwd", password) ||
        !ReadText(params, "voipKey", key))
      return false;
    // With no audio device the page is told, and -1 is reported without starting VoIP.
    if (services_.DetectAudioDevice() == 0) {
      result = -1;
      services_.NotifyAudioDeviceResult(origin.frame, false);
      VLOG(LV_ERR, "[voip]init failed, mic not found");
      return true;
    }
    // Login runs only after init returns 0; an init error code becomes the result.
    result = services_.VoipInit();
    if (result != 0)
      VLOG(LV_ERR, "[voip]init failed(%d)", result);
    else
      result = services_.VoipLogin(user, password, key);
    return true;
  }
  if (fn == "detectAudioDevice") {
    const bool found = services_.DetectAudioDevice() != 0;
    services_.NotifyAudioDeviceResult(origin.frame, found);
    if (found)
      VLOG(LV_APP, "[voip]init failed, mic ok");
    else
      VLOG(LV_ERR, "[voip]init failed, mic not found");
    return true;
  }
  if (fn == "logout") {
    VLOG(LV_APP, "[api]voip.call logout");
    result = services_.VoipLogout();
    return true;
  }
  // Any other VoIP function does nothing and keeps result 0, which OnVoip answers as success.
  if (fn != "acceptCall" && fn != "hangUpCall" && fn != "sendDigit") return true;
  std::string id, digit;
  // callID and digit are read for all three calls, so a wrong kind in digit makes even acceptCall
  // return false.
  if (!ReadText(params, "callID", id) || !ReadText(params, "digit", digit)) return false;
  // An empty call ID is passed as null.
  const char* call = id.empty() ? nullptr : id.c_str();
  if (fn == "acceptCall") {
    VLOG(LV_APP, "[api]voip.call accept");
    result = services_.AcceptCall(call);
  } else if (fn == "hangUpCall") {
    VLOG(LV_APP, "[api]voip.call hangup");
    result = services_.ReleaseCall(call);
  } else {
    VLOG(LV_APP, "[api]voip.call senddigit");
    // Only the first character of digit is sent; an empty digit sends '\0'.
    result = services_.SendDTMF(call, digit.empty() ? '\0' : digit[0]);
  }
  return true;
}

bool SettingHandler::OnVoip(const BridgeRequest& request, const QueryOrigin& origin,
                            QueryCallback callback) {
  int result = 0;
  if (!RunVoip(request, origin, result)) return false;
  const char* fn = request.fn.c_str();
  VLOG(LV_APP, "[voip]Call %s(%d)", fn, result);
  // Any channel but 1 counts as a test build, where the parameters are logged even on success.
  const bool test_build = services_.PublishChannel() != 1;
  // ParamsForLog runs only when one of the two lines below will be written.
  if (result != 0 || test_build) {
    const std::string params = ParamsForLog(request.params);
    if (result != 0) VLOG(LV_ERR, "[voip]Call %s falied(%d): %s", fn, result, params.c_str());
    if (test_build) VLOG(LV_APP, "[voip]Call %s checking(%d): %s", fn, result, params.c_str());
  }
  if (result == 0)
    callback->Success("");
  else
    callback->Failure(result, "");
  return true;
}

bool SettingHandler::OnUser(const BridgeRequest& request, QueryCallback callback) {
  const std::string& fn = request.fn;
  if (fn == "login") {
    VLOG(LV_APP, "[api]user.call login when admin or service.");
    std::string hostname, uid;
    bool authority = false;
    int role = 0;
    if (!ReadText(request.params, "hostname", hostname) ||
        !ReadText(request.params, "uid", uid) ||
        !ReadFlag(request.params, "chatHelperAuthority", authority) ||
        !ReadInt(request.params, "role", role))
      return false;
    // Only agent roles may have the chat helper, whatever the page says.
    const bool allowed = authority && IsChatHelperRole(role);
    services_.SetChatHelperAuthority(allowed);
    // The chat helper start after login is requested only when allowed.
    if (allowed) services_.PostChatHelperAfterLogin();
    VLOG(LV_APP, "login user : %s, domain: %s, condition : %d, client_ver : %d - %s", uid.c_str(),
         hostname.c_str(), services_.PublishChannel(), services_.ClientVersion(), kBuildId);
    // This success carries the capability document instead of "200".
    callback->Success(CapabilityDocument());
    return true;
  }
  if (fn == "logout") {
    std::string uid;
    // The uid is used only for the log line below.
    if (!ReadText(request.params, "uid", uid)) return false;
    VLOG(LV_APP, "[api]user.call logout to switch admin and service, user:%s", uid.c_str());
    services_.VoipLogout();
    services_.ClearPendingMessage();
    services_.CloseAllWindows();
  } else if (fn == "redirectLogin") {
    // Reloads the address stored for the failed load; the log shows it redacted.
    const std::wstring url = services_.FailedPageUrl();
    VLOGW(LV_APP, L"[api]user.call refresh %s", RedactUrlSecrets(url).c_str());
    services_.LoadURL(url);
  } else if (fn == "redirectHome") {
    // The stored domain is UTF-8 and is widened for LoadURL.
    services_.LoadURL(velt::UTF8ToUTF16(services_.CurrentDomain()));
  }
  // Any user function other than those above succeeds with "200" and has no effect.
  callback->Success("200");
  return true;
}

bool SettingHandler::OnMisc(const BridgeRequest& request, QueryCallback callback) {
  if (request.fn == "feedback") {
    VLOG(LV_APP, "[api]misc.call feedback");
    // "b" becomes part of a host name and "f" a file name: anything else is refused.
    std::string bucket, name;
    // Both names must be text and pass their checks before StartFeedback sees the parameters.
    if (!ReadText(request.params, "b", bucket) || !ReadText(request.params, "f", name) ||
        !IsHostLabel(bucket) || !IsPlainFileName(name)) {
      VLOG(LV_ERR, "[api]misc.call feedback refused: bad names");
      callback->Failure(-1, "");
      return true;
    }
    // No upload host yet: declined (the lookup it starts serves a later request).
    if (!services_.StartFeedback(request.params)) return false;
  }
  // Any misc function other than feedback succeeds with no effect.
  callback->Success("200");
  return true;
}

}  // namespace orbanel_cef
