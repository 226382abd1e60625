/*
 * Maps the SDK's numeric call events and connection steps to log names and page event types, and
 * builds the JSON texts and the page script for call events. The name tables are indexed by
 * number. CallEventTypeIndex folds the SDK's codes 100-103 into slots 7-10 of the event-type table
 * before the lookup.
 */
#include "app/voip/voip_events.h"

#include <json/json.h>

#include "app/utils/js_string_escape.h"

namespace {

const char* const kCallStateNames[] = {"VECallProceeding", "VECallAlerting", "VECallFailed",
                                       "VECallAnswered",   "VECallReleased", "VECallEnd",
                                       "",                 "",               "",
                                       "",                 "VEUnknown"};

const char* const kCallEventTypeNames[] = {
    "ringing", "ringing",             "VECallFailed", "VECallAnswered", "connected", "VECallEnd",
    "",        "Microphone.NotFound", "Microphone.Ok", "reason",        "connected", "VEUnknown"};

const char* const kConnectStateNames[] = {"State_ConnectSuccess", "State_Connecting",
                                          "State_ConnectFailed", "State_ConnectKickOff",
                                          "State_ConnectForceLogOff"};

// The page relies on this text for a released call.
const char kCallReleasedMessage[] = "\xE5\x91\xBC\xE5\x8F\xAB\xE7\xBB\x88\xE6\xAD\xA2";  // 呼叫终止

constexpr int kUnknownIndex = 11;

// Examples: 102 gives index 7, "Microphone.NotFound"; 4 stays 4, "connected"; 12 or -1 gives 11,
// "VEUnknown".
int CallEventTypeIndex(int event) {
  switch (event) {
    case 100: return 10;
    case 101: return 9;
    case 102: return 7;
    case 103: return 8;
    default: return event >= 0 && event <= 11 ? event : kUnknownIndex;
  }
}

std::string WriteCompact(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value);
}

}  // namespace

const char* CallStateName(int event) {
  // Slot 10 holds "VEUnknown", the fallback for any number outside 0-10.
  return event >= 0 && event <= 10 ? kCallStateNames[event] : kCallStateNames[10];
}

const char* CallEventTypeName(int event) {
  return kCallEventTypeNames[CallEventTypeIndex(event)];
}

const char* ConnectStateName(int step) {
  return step >= 0 && step <= 4 ? kConnectStateNames[step] : "";
}

std::string CallEventJson(const std::string& type, const std::string& msg, int rescode) {
  Json::Value event(Json::objectValue);
  event["eventType"] = type;
  event["msg"] = msg;
  event["rescode"] = rescode;
  return WriteCompact(event);
}

std::string CallRecordEventJson(int reason, int event_number, const std::string& call_id,
                                const std::string& caller, const std::string& called) {
  Json::Value event(Json::objectValue);
  event["rescode"] = reason;
  event["eventType"] = CallEventTypeName(event_number);
  // Only event 4 carries a message; every other event has an empty one.
  event["msg"] = event_number == 4 ? kCallReleasedMessage : "";
  event["callID"] = call_id;
  event["callerNumber"] = caller;
  event["calledNumber"] = called;
  return WriteCompact(event);
}

std::string NotifyCallEventScript(const std::string& json) {
  // The escaping keeps a quote inside the JSON from ending the script's literal.
  return "window._nativeApi.notifyCallEvent('" + EscapeJsSingleQuoted(json) + "');";
}
