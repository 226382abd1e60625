/*
 * Decides what each page query about messages, presence and pictures does, using BridgeServices
 * for every action. Handle dispatches on the request's type to a per-type method. Each method
 * reads members with the checked readers, declines on a wrong kind, calls the services and returns
 * whether it claims the query. Claimed queries are answered through the callback at once, except
 * screenshots, whose callback the services hold, and audio and the presence reports, which are
 * claimed without an answer. OnQuery lets the handler run alone; under BridgeHandler, Handle
 * receives the already parsed request.
 */
#include "app/cef/handler/msg_handler.h"

#include <cstring>

#include "app/utils/url_redact.h"
#include "base/log/log.h"
#include "base/util/string_util.h"
#include "uikit/image_view/image_file_name.h"

namespace orbanel_cef {
namespace {

bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, strlen(prefix), prefix) == 0;
}

}  // namespace

// Used when this handler is registered alone. It parses the text itself, which BridgeHandler does
// once for both handlers.
bool MsgHandler::OnQuery(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                         int64 query_id, const CefString& request, bool persistent,
                         QueryCallback callback) {
  BridgeRequest parsed;
  if (!ParseBridgeRequest(request.ToString(), parsed)) return false;
  return Handle(parsed, MakeQueryOrigin(browser, frame), callback);
}

bool MsgHandler::Handle(const BridgeRequest& request, const QueryOrigin& origin,
                        QueryCallback callback) {
  // Types are matched exactly and in this order. An unknown or empty type declines, so the next
  // handler can try it.
  const std::string& type = request.type;
  if (type == "image") return OnImage(request, callback);
  // Claimed and logged only; this callback is never called.
  if (type == "audio") {
    VLOG(LV_APP, "[api]audio.call ,abandon");
    return true;
  }
  if (type == "notify") return OnNotify(request, origin, callback);
  if (type == "networkstatus") return OnNetworkStatus(request);
  if (type == "onlinestatus") return OnOnlineStatus(request);
  if (type == "read") {
    VLOG(LV_APP, "[api]read.call");
    services_.ClearPendingMessage();
    callback->Success("200");
    return true;
  }
  if (type == "user") {
    // Declining after closing the box relies on BridgeHandler's order: the settings handler runs
    // next and answers the login.
    if (request.fn == "login") services_.CloseConnectionBox();
    return false;  // the settings handler answers
  }
  if (type == "chatHelper") return OnChatHelper(request);
  return false;
}

bool MsgHandler::OnImage(const BridgeRequest& request, QueryCallback callback) {
  if (request.fn == "view") {
    std::string url;
    if (!ReadText(request.params, "url", url)) return false;
    VLOG(LV_APP, "[api]img.call imageview, %s", RedactUrlSecrets(url).c_str());
    // Only http and https addresses reach the viewer; anything else is logged and declined without
    // showing.
    if (!StartsWith(url, "http://") && !StartsWith(url, "https://")) {
      VLOG(LV_APP, "[api]img.call imageview url error.");
      return false;
    }
    // The local file is the user resource directory plus a name derived from the address. The
    // viewer gets the address as both id and display URL, and the query is then declined.
    services_.ShowImage(services_.GetUserResDir() + image_view::ImageFileNameForUrl(url), url,
                        velt::UTF8ToUTF16(url));
    return false;
  }
  if (request.fn == "screenshot") {
    VLOG(LV_APP, "[api]img.call screenshot");
    // Claimed but not answered here; the services hold the callback instead.
    services_.StartScreenshotForQuery(callback);
    return true;
  }
  if (request.fn == "setScreenshotAutoHidden") {
    bool hidden = false;
    if (!ReadFlag(request.params, "hidden", hidden)) return false;
    VLOG(LV_APP, "[api]img.call set screenshot hidden, hidden:%d", hidden ? 1 : 0);
    // Stored as 1 or 0 under shot_hidden and saved, and the query is still declined.
    services_.SetIntAndSave("shot_hidden", hidden ? 1 : 0);
    return false;
  }
  return false;
}

bool MsgHandler::OnNotify(const BridgeRequest& request, const QueryOrigin& origin,
                          QueryCallback callback) {
  Json::Value options;
  std::string rurl;
  // options must be an object, or absent, and its rurl must read as text; otherwise the query is
  // declined.
  if (!ReadObject(request.params, "options", options) || !ReadText(options, "rurl", rurl))
    return false;
  // Each setting counts as on only when it is above zero.
  bool sound = services_.GetSettingInt("soundNotice") > 0;
  bool bubble = services_.GetSettingInt("bubbleNotice") > 0;
  bool tip = true;
  // The agent is looking at this chat (or at the call centre) already: nothing to announce.
  if ((sound || bubble) && origin.window && services_.GetForegroundWindow() == origin.window &&
      (origin.page_url.find(rurl) != std::string::npos ||
       rurl.find("callcenter") != std::string::npos)) {
    // Example: sound on, bubble off, the sender's window in front, and its page address containing
    // rurl "abc". All three flags go false, so there is no sound, flash or pending message. With
    // both settings off the test is skipped and tip stays true. An empty rurl is found in every
    // address.
    sound = bubble = tip = false;
  }
  // With tip set, the taskbar flash and the pending message happen even when both sound and bubble
  // are off.
  if (tip) {
    if (sound) services_.PlayNewMessageSound();
    // The bubble's seconds become milliseconds: a value of 5 shows the notice for 5000 ms.
    if (bubble) services_.ShowNotice(rurl, request.params, services_.GetBubbleSecond() * 1000);
    services_.FlashTaskbar(origin.window);
    services_.SetPendingMessage(rurl);
  }
  VLOG(LV_APP, "[api]notify.call new msg, id:%s, sound:%d, bubble:%d, tip:%d", rurl.c_str(),
       sound ? 1 : 0, bubble ? 1 : 0, tip ? 1 : 0);
  // Answered "200" whether or not anything was announced.
  callback->Success("200");
  return true;
}

bool MsgHandler::OnNetworkStatus(const BridgeRequest& request) {
  std::string status, staff_name;
  Json::Value ext;
  int staff_status = 0;
  // status and ext are read from the top of the document, not from params. A missing ext gives an
  // empty object, so staffname and staffstatus fall back to empty text and 0. staffstatus is only
  // logged.
  if (!ReadText(request.root, "status", status) || !ReadObject(request.root, "ext", ext) ||
      !ReadText(ext, "staffname", staff_name) || !ReadInt(ext, "staffstatus", staff_status))
    return false;
  VLOG(LV_APP, "[api]network status status:%s, staffName:%s, staffStatus:%d", status.c_str(),
       staff_name.c_str(), staff_status);
  services_.OnNetworkStatus(status, staff_name);
  return true;  // kept: the page expects no answer
}

bool MsgHandler::OnOnlineStatus(const BridgeRequest& request) {
  int status = 0;
  // Page statuses 1 to 5 become tray statuses 0 to 4, so 3 sets 2. A value outside that range, or
  // not an int, declines.
  if (!ReadInt(request.root, "status", status) || status < 1 || status > 5) return false;
  VLOG(LV_APP, "[api]online status status:%d", status - 1);
  services_.SetTrayStatus(status - 1);
  // Page status 4 also withdraws the chat helper authority and closes the assistant window.
  if (status == 4) {
    services_.SetChatHelperAuthority(false);
    services_.CloseChatHelperWindow();
  }
  return true;  // kept: the page expects no answer
}

bool MsgHandler::OnChatHelper(const BridgeRequest& request) {
  // Only sendMessage is acted on, and even then the query is declined after sending.
  if (request.fn != "sendMessage") return false;
  std::string text;
  bool now = false;
  // A missing messageContent sends empty text, and a missing sendImmediately passes false.
  if (!ReadText(request.params, "messageContent", text) ||
      !ReadFlag(request.params, "sendImmediately", now))
    return false;
  VLOG(LV_APP, "[api]chatHelper sendMessage %s %d", text.c_str(), now ? 1 : 0);
  services_.ChatHelperSendMessage(text, now);
  return false;
}

}  // namespace orbanel_cef
