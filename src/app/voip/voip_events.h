#ifndef APP_VOIP_VOIP_EVENTS_H_
#define APP_VOIP_VOIP_EVENTS_H_

#include <string>

// The page's call events: compact JSON objects with sorted keys, handed to the page by
// "window._nativeApi.notifyCallEvent('<json>');". Stateless; any thread.

// Log name of a call event number ("VEUnknown" for -1 and every number outside 0-10).
const char* CallStateName(int event);

// Page event type of a call event number: 100 "connected", 101 "reason", 102
// "Microphone.NotFound", 103 "Microphone.Ok", 0-11 by the table, anything else "VEUnknown".
const char* CallEventTypeName(int event);

// Log name of a connection step 0-4; "" for any other step.
const char* ConnectStateName(int step);

// {"eventType": type, "msg": msg, "rescode": rescode}.
std::string CallEventJson(const std::string& type, const std::string& msg, int rescode);

// The event of a call record: the above plus "callID", "callerNumber" and "calledNumber"; the
// message is "呼叫终止" for event 4 (released), else empty.
std::string CallRecordEventJson(int reason, int event, const std::string& call_id,
                                const std::string& caller, const std::string& called);

// The page script that delivers |json|, escaped for the single-quoted script literal.
std::string NotifyCallEventScript(const std::string& json);

#endif  // APP_VOIP_VOIP_EVENTS_H_
