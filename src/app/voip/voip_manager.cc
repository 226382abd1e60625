/*
 * Drives the SDK through one process-wide VoipManager. Init registers the callback tables and the
 * trace file. Login hands the SDK pointers into the manager's own wipeable text buffers, and the
 * call operations fall back to the id that the latest callback stored. Callbacks on the SDK's
 * thread update the atomic logged-in flag and the locked call id, and every page event travels as
 * a script posted through the page host to the UI thread.
 */
#include "app/voip/voip_manager.h"

#include <utility>

#include "app/utils/app_util.h"
#include "app/voip/client_page_host.h"
#include "app/voip/voip_callbacks.h"
#include "app/voip/voip_events.h"
#include "app/voip/voip_page_host.h"
#include "base/log/log.h"
#include "base/util/string_util.h"
#include "telsdk/telsdk.h"

namespace {

const char kSdkVersion[] = "5.3.1r";
constexpr int kLoginAuthType = 3;

}  // namespace

VoipManager* VoipManager::GetInstance() {
  // Never destroyed: SDK callbacks may still arrive while the process ends.
  static VoipManager* manager = new VoipManager();
  return manager;
}

// The client's host is always built; a test host only takes its place inside host().
VoipManager::VoipManager() : client_host_(new ClientPageHost()) {}

VoipPageHost* VoipManager::host() {
  VoipPageHost* test_host = test_host_.load();
  return test_host ? test_host : client_host_.get();
}

void VoipManager::SetPageHostForTesting(VoipPageHost* host) { test_host_ = host; }

int VoipManager::Init() {
  VLOG(LV_APP, "[voip]init start, version : %s", kSdkVersion);
  // A repeated Init neither initializes the SDK again nor registers the callbacks again.
  if (inited_) {
    VLOG(LV_APP, "[voip]already inited");
    return 0;
  }
  const int result = TELSDK_Initialize();
  if (result != 0) {
    VLOG(LV_ERR, "[voip]init error %d", result);
    return result;
  }
  // Callbacks and the trace file are set only after the SDK has initialized; on failure inited_
  // stays false, so a later Init tries again.
  SetGeneralCallBackFuction(VoipGeneralCallbackTable());
  SetVoIPCallBackFuction(VoipCallCallbackTable());
  const std::string trace = velt::UTF16ToUTF8(GetUserFilePath(kUserFileVoipLog));
  SetTraceFlag(TELSDK_TRACE_ALL, trace.c_str());
  inited_ = true;
  return 0;
}

int VoipManager::UnInit() {
  VLOG(LV_APP, "[voip]uninit start");
  // The texts are wiped first, so even an UnInit without a prior set-up leaves no password or key
  // behind.
  WipeLoginTexts();
  if (!inited_) {
    VLOG(LV_WAR, "[voip]no inited before");
    return 0;
  }
  const int result = TELSDK_UnInitialize();
  inited_ = false;
  // No callback can come any more to say the log-in ended.
  logged_in_ = false;
  return result;
}

int VoipManager::Login(const std::string& user, const std::string& password,
                       const std::string& key) {
  VLOG(LV_APP, "[voip]login start");
  // The SDK is not asked again, yet the page still gets a "connected" event with rescode 200.
  if (logged_in_) {
    VLOG(LV_APP, "[voip]already logined");
    NotifyConnectState(TELSDK_CONNECT_SUCCESS, 200);
    return 0;
  }
  // The record points into the manager's buffers rather than into the caller's strings, so the
  // texts can be wiped later; a text over 99 bytes reaches the SDK cut to 99.
  user_.Set(user);
  password_.Set(password);
  key_.Set(key);
  const VoipLoginInfo info = {kLoginAuthType, user_.c_str(), password_.c_str(), key_.c_str(),
                              0, 0, 0};
  return ::Login(&info);
}

int VoipManager::Logout() {
  VLOG(LV_APP, "[voip]logout start");
  if (!inited_) {
    VLOG(LV_WAR, "[voip]no init before");
    return 0;
  }
  if (!logged_in_) {
    VLOG(LV_WAR, "[voip]no logined before");
    return 0;
  }
  // logged_in_ is left as it is; the SDK's log-out or connection callback clears it.
  const int result = ::Logout();
  WipeLoginTexts();
  return result;
}

void VoipManager::WipeLoginTexts() {
  user_.Wipe();
  password_.Wipe();
  key_.Wipe();
}

bool VoipManager::LoginSecretsWipedForTesting() const {
  return password_.IsClear() && key_.IsClear();
}

std::string VoipManager::current_call_id() {
  std::lock_guard<std::mutex> guard(call_id_lock_);
  return current_call_id_;
}

namespace {

// The id a call operation uses: the given one, or the current call's.
std::string CallIdOrCurrent(const char* call_id, VoipManager* manager) {
  // Only a null pointer selects the current call; an empty text is kept, so the caller returns -1.
  return call_id ? std::string(call_id) : manager->current_call_id();
}

}  // namespace

int VoipManager::AcceptCall(const char* call_id) {
  const std::string id = CallIdOrCurrent(call_id, this);
  if (id.empty()) {
    VLOG(LV_ERR, "[voip]AcceptCall failed, callid empty.");
    return -1;
  }
  VLOG(LV_APP, "[voip]start accept call %s", id.c_str());
  return ::AcceptCall(id.c_str());
}

int VoipManager::ReleaseCall(const char* call_id) {
  const std::string id = CallIdOrCurrent(call_id, this);
  if (id.empty()) {
    VLOG(LV_ERR, "[voip]ReleaseCall failed, callid empty.");
    return -1;
  }
  VLOG(LV_APP, "[voip]start release call %s", id.c_str());
  return ::ReleaseCall(id.c_str(), 0);
}

int VoipManager::SendDTMF(const char* call_id, char digit) {
  const std::string id = CallIdOrCurrent(call_id, this);
  if (id.empty()) {
    VLOG(LV_ERR, "[voip]SendDTMF failed, callid empty.");
    return -1;
  }
  VLOG(LV_APP, "[voip]start send dtmf %s", id.c_str());
  return ::SendDTMF(id.c_str(), digit);
}

void VoipManager::NotifyConnectState(int step, int rescode) {
  if (step == TELSDK_CONNECT_SUCCESS) {
    logged_in_ = true;
    SendCallEvent(CallEventJson("connected", "", rescode));
  } else if (step != TELSDK_CONNECT_CONNECTING) {
    logged_in_ = false;
    SendCallEvent(CallEventJson("reason", "", rescode));
  }
}

void VoipManager::OnLogOut(int reason) { logged_in_ = false; }

void VoipManager::OnCallRecord(int reason, int event, const std::string& call_id,
                               const std::string& caller, const std::string& called) {
  {
    // The lock covers only the store and is released before the event is posted.
    std::lock_guard<std::mutex> guard(call_id_lock_);
    current_call_id_ = call_id;
  }
  SendCallEvent(CallRecordEventJson(reason, event, call_id, caller, called));
}

void VoipManager::OnIncomingCall(const std::string& call_id) {
  {
    std::lock_guard<std::mutex> guard(call_id_lock_);
    current_call_id_ = call_id;
  }
  SendCallEvent(CallEventJson("ringing", "", 200));
}

void VoipManager::SendCallEvent(const std::string& json) {
  // The script is built here and captured by value, so the task owns its own copy once this call
  // returns.
  const std::string script = NotifyCallEventScript(json);
  host()->PostToUiThread([script] { RunPageScript(script, nullptr); });
}

void VoipManager::RunPageScript(const std::string& script, CefRefPtr<CefFrame> frame) {
  if (frame) {
    frame->ExecuteJavaScript(script, "", 0);
    return;
  }
  // Without a frame the script goes to the host's main frame; the host is looked up when the task
  // runs, so a test host set in the meantime is used.
  GetInstance()->host()->RunInMainFrame(script);
}

void NotifyAudioDeviceResult(CefRefPtr<CefFrame> frame, bool found) {
  const char* type = found ? "Microphone.Ok" : "Microphone.NotFound";
  VLOG(LV_APP, "%s", type);
  const std::string script = NotifyCallEventScript(CallEventJson(type, "", 0));
  // The frame travels with the script, so the result reaches the page that asked even when that
  // page is not in the main frame.
  VoipManager::GetInstance()->host()->PostToUiThread(
      [script, frame] { VoipManager::RunPageScript(script, frame); });
}
