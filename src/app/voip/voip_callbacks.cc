/*
 * Turns the SDK's reports into calls on the VoIP manager. Each callback ignores a null record,
 * logs the report, copies the record's fixed-size text fields into strings and hands the values to
 * the manager's singleton, which turns them into page events. The two tables at the end list the
 * callbacks by position, in the order the SDK's table structures declare their members.
 */
#include "app/voip/voip_callbacks.h"

#include <cstring>
#include <string>

#include "app/voip/voip_events.h"
#include "app/voip/voip_manager.h"
#include "base/log/log.h"

namespace {

// A text field of an SDK record, never read past the field (the SDK may fill it to the end).
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  // strnlen stops at N, so a field filled to its end without a terminator still gives N
  // characters: a 4-byte field holding "abcd" gives "abcd".
  return std::string(field, strnlen(field, N));
}

void TELSDK_CALL OnLogInfo(const char* text) {
  // A null text is logged as empty.
  VLOG(LV_APP, "[rl]OnLogInfo:%s", text ? text : "");
}

void TELSDK_CALL OnLogOut(int reason) {
  VLOG(LV_APP, "[voip]OnLogOut(%d)", reason);
  // The manager only clears its logged-in flag here; no page event is sent for a log-out.
  VoipManager::GetInstance()->OnLogOut(reason);
}

void TELSDK_CALL OnConnectState(int step, int rescode) {
  VLOG(LV_APP, "[voip]OnConnectState, step(%d):%s, rescode(%d):%s", step, ConnectStateName(step),
       rescode, "");
  VoipManager::GetInstance()->NotifyConnectState(step, rescode);
}

void TELSDK_CALL OnCallEvents(int reason, const TelsdkCallEvent* record) {
  if (!record) return;
  const std::string call_id = FieldText(record->call_id);
  const std::string caller = FieldText(record->caller);
  const std::string called = FieldText(record->called);
  VLOG(LV_APP, "[voip]OnCallEvents, reason:%d, event(%d):%s, callid:%s, caller:%s, callee:%s",
       reason, record->event, CallStateName(record->event), call_id.c_str(), caller.c_str(),
       called.c_str());
  VoipManager::GetInstance()->OnCallRecord(reason, record->event, call_id, caller, called);
}

void TELSDK_CALL OnMakeCallBack(int match_key, int reason, const TelsdkMakeCallResult* record) {
  if (!record) return;
  VLOG(LV_APP,
       "[voip]OnMakeCallBack, matchKey:%d, reason:%d, caller:%s, callee:%s, callerShow:%s, "
       "calleeShow:%s",
       match_key, reason, FieldText(record->caller).c_str(), FieldText(record->callee).c_str(),
       FieldText(record->caller_show).c_str(), FieldText(record->callee_show).c_str());
  // The page hears "ringing" with rescode 200 whatever |reason| holds; the record's fields are
  // only logged.
  VoipManager::GetInstance()->SendCallEvent(CallEventJson("ringing", "", 200));
}

void TELSDK_CALL OnCallIncoming(const TelsdkIncomingCall* record) {
  if (!record) return;
  const std::string call_id = FieldText(record->call_id);
  VLOG(LV_APP, "[voip]OnCallIncoming, callid:%s, caller:%s, nickname:%s, display:%s",
       call_id.c_str(), FieldText(record->caller).c_str(), FieldText(record->nickname).c_str(),
       FieldText(record->display).c_str());
  VoipManager::GetInstance()->OnIncomingCall(call_id);
}

// Media notices are of no use to the page.
void TELSDK_CALL OnCallMedia(const char*, const char*) {}

// The trailing {} value-initializes every later member of the table.
const VoipGeneralCallbacks kGeneralCallbacks = {&OnLogInfo, &OnLogOut, &OnConnectState, {}};
const VoipCallCallbacks kCallCallbacks = {&OnCallEvents, &OnMakeCallBack, &OnCallIncoming,
                                          &OnCallMedia, {}};

}  // namespace

const VoipGeneralCallbacks* VoipGeneralCallbackTable() { return &kGeneralCallbacks; }
const VoipCallCallbacks* VoipCallCallbackTable() { return &kCallCallbacks; }
