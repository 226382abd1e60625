// The automation channel of the engine: what a connection that comes late is given.
#include <winsock2.h>

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "control/json_lines.h"
#include "control/line_connection.h"
#include "src/automation.h"

namespace cefstandin {
namespace {

// A free loopback port: bound, read and let go.
int FreePort() {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in addr = {};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  int length = sizeof(addr);
  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &length);
  closesocket(s);
  return ntohs(addr.sin_port);
}

Json::Value Parse(const std::string& line) {
  Json::Value value;
  standin::ParseJsonObjectLine(line, &value);
  return value;
}

// A program that runs long sends far more events than the channel keeps for late connections:
// the newcomer gets the most recent ones, told first how many older ones were let go.
TEST(AutomationTest, ALateConnectionGetsABoundedRecordOfRecentEvents) {
  WSADATA wsa;
  ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &wsa));
  const int port = FreePort();
  const std::string address = std::to_string(port) + ":secret";
  SetEnvironmentVariableA("CEF_STANDIN_AUTOMATION", address.c_str());
  Automation::StartFromEnvironment();
  ASSERT_TRUE(Automation::Active());

  const int kEvents = 5000;
  const std::string payload(2000, 'x');  // 10 MB of events in all
  for (int i = 0; i < kEvents; ++i) {
    Json::Value event;
    event["event"] = "Filler";
    event["n"] = i;
    event["payload"] = payload;
    Automation::Broadcast(event);
  }

  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in addr = {};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<u_short>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(0, connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)));
  standin::LineConnection connection(s, 16 * 1024 * 1024);
  ASSERT_TRUE(connection.Send(std::string("{\"token\":\"secret\"}\n")));
  ASSERT_TRUE(connection.Send(std::string("{\"id\":1,\"cmd\":\"ping\"}\n")));

  std::string line;
  ASSERT_TRUE(connection.ReadLine(&line));
  EXPECT_EQ("cefstandin", Parse(line)["hello"].asString());
  std::vector<Json::Value> events;
  size_t bytes = 0;
  for (;;) {
    ASSERT_TRUE(connection.ReadLine(&line));
    Json::Value value = Parse(line);
    if (value.isMember("id")) break;
    events.push_back(value);
    bytes += line.size() + 1;
  }
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ("EventsDropped", events.front()["event"].asString());
  const int kept = static_cast<int>(events.size()) - 1;
  EXPECT_LE(kept, 1000);
  EXPECT_LE(bytes, 1024u * 1024u + 100u);
  EXPECT_EQ(kEvents - kept, events.front()["count"].asInt());
  EXPECT_EQ(kEvents - kept, events[1]["n"].asInt());
  EXPECT_EQ(kEvents - 1, events.back()["n"].asInt());
  Automation::Stop();
}

}  // namespace
}  // namespace cefstandin
