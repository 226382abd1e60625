// The page's call events: names, exact JSON texts and the script that carries them.
#include <gtest/gtest.h>

#include <string>

#include "app/voip/voip_events.h"

namespace {

// The expected msg of a released-call record event, kept as raw UTF-8 bytes so the comparison is
// byte for byte and does not depend on how the source file is encoded.
const char kReleased[] = "\xE5\x91\xBC\xE5\x8F\xAB\xE7\xBB\x88\xE6\xAD\xA2";  // 呼叫终止

// Each row checks both lookups for one event number. Numbers outside the table (negatives, 11, 12,
// 104) fall back to VEUnknown in both. 6 to 9 have a page type but an empty log name. 10 and 100
// to 103 have a type but only VEUnknown as their state.
TEST(VoipEventsTest, EventNumbersMapToPageTypesAndLogNames) {
  struct Case {
    int event;
    const char* type;
    const char* state;
  } cases[] = {
      {-1, "VEUnknown", "VEUnknown"},
      {0, "ringing", "VECallProceeding"},
      {1, "ringing", "VECallAlerting"},
      {2, "VECallFailed", "VECallFailed"},
      {3, "VECallAnswered", "VECallAnswered"},
      {4, "connected", "VECallReleased"},
      {5, "VECallEnd", "VECallEnd"},
      {6, "", ""},
      {7, "Microphone.NotFound", ""},
      {8, "Microphone.Ok", ""},
      {9, "reason", ""},
      {10, "connected", "VEUnknown"},
      {11, "VEUnknown", "VEUnknown"},
      {12, "VEUnknown", "VEUnknown"},
      {100, "connected", "VEUnknown"},
      {101, "reason", "VEUnknown"},
      {102, "Microphone.NotFound", "VEUnknown"},
      {103, "Microphone.Ok", "VEUnknown"},
      {104, "VEUnknown", "VEUnknown"},
      {-2, "VEUnknown", "VEUnknown"},
  };
  // The event number is streamed into every failure so that a broken row can be told apart from
  // the others.
  for (const Case& c : cases) {
    EXPECT_STREQ(c.type, CallEventTypeName(c.event)) << c.event;
    EXPECT_STREQ(c.state, CallStateName(c.event)) << c.event;
  }
  // Only 0 and 4 are checked as named connection states. Numbers past the end (5) or below it (-1)
  // give an empty string, not an unknown marker.
  EXPECT_STREQ("State_ConnectSuccess", ConnectStateName(0));
  EXPECT_STREQ("State_ConnectForceLogOff", ConnectStateName(4));
  EXPECT_STREQ("", ConnectStateName(5));
  EXPECT_STREQ("", ConnectStateName(-1));
}

// Keys are written in sorted order with no blanks, so each expected text can be compared whole.
TEST(VoipEventsTest, EventsAreCompactJsonWithSortedKeys) {
  EXPECT_EQ("{\"eventType\":\"ringing\",\"msg\":\"\",\"rescode\":200}",
            CallEventJson("ringing", "", 200));
  EXPECT_EQ(
      "{\"callID\":\"c1\",\"calledNumber\":\"200\",\"callerNumber\":\"100\","
      "\"eventType\":\"VECallAnswered\",\"msg\":\"\",\"rescode\":0}",
      CallRecordEventJson(0, 3, "c1", "100", "200"));
  // A released call carries its message as UTF-8 text.
  EXPECT_EQ(
      std::string("{\"callID\":\"c1\",\"calledNumber\":\"\",\"callerNumber\":\"\","
                  "\"eventType\":\"connected\",\"msg\":\"") +
          kReleased + "\",\"rescode\":16}",
      CallRecordEventJson(16, 4, "c1", "", ""));
}

TEST(VoipEventsTest, ScriptKeepsOutsideTextInsideItsLiteral) {
  // The caller number holds a quote and a backslash. The called number holds a newline and U+2028
  // (UTF-8 E2 80 A8). None of these may end the single-quoted literal or the script line.
  const std::string json = CallRecordEventJson(7, 101, "c1", "a'b\\c", "x\ny\xE2\x80\xA8z");
  EXPECT_EQ(
      "window._nativeApi.notifyCallEvent('{\"callID\":\"c1\",\"calledNumber\":\"x\\\\ny\\u2028z\","
      "\"callerNumber\":\"a\\'b\\\\\\\\c\",\"eventType\":\"reason\",\"msg\":\"\",\"rescode\":7}');",
      NotifyCallEventScript(json));
}

}  // namespace
