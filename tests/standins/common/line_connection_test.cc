#include "control/line_connection.h"

#include <winsock2.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "control/control_server.h"
#include "control/scoped_socket.h"

namespace standin {
namespace {

// A connected pair over loopback: the accepted end and the client end.
struct SocketPair {
  ScopedSocket accepted;
  ScopedSocket client;
};

SocketPair Connect() {
  SocketPair pair;
  ScopedSocket listener = ListenOnLoopback(0, 1);
  EXPECT_TRUE(listener.valid());
  sockaddr_in addr = {};
  int length = sizeof(addr);
  getsockname(listener.get(), reinterpret_cast<sockaddr*>(&addr), &length);
  pair.client = ScopedSocket(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  EXPECT_EQ(0, connect(pair.client.get(), reinterpret_cast<sockaddr*>(&addr), sizeof(addr)));
  pair.accepted = ScopedSocket(accept(listener.get(), nullptr, nullptr));
  EXPECT_TRUE(pair.accepted.valid());
  return pair;
}

// Small lines go out at once: with Nagle's algorithm each one after the first waits for the
// peer's delayed acknowledgement.
TEST(LineConnectionTest, SendsEachLineWithoutWaitingForAnAcknowledgement) {
  SocketPair pair = Connect();
  const SOCKET socket = pair.accepted.get();
  LineConnection connection(pair.accepted.Release(), 1024);
  BOOL on = FALSE;
  int size = sizeof(on);
  ASSERT_EQ(0, getsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<char*>(&on), &size));
  EXPECT_TRUE(on);
  EXPECT_TRUE(connection.Send(std::string("one\n")));
  char buffer[8] = {};
  EXPECT_EQ(4, recv(pair.client.get(), buffer, sizeof(buffer), 0));
  EXPECT_STREQ("one\n", buffer);
}

// A sender (the engine's UI thread reporting an event) never waits for the peer: with a peer that
// reads nothing yet, far more than the socket's buffers take is given at once, and every line
// still arrives whole and in order once the peer reads, before the connection's close.
TEST(LineConnectionTest, SendingNeverWaitsForThePeerAndKeepsTheOrder) {
  SocketPair pair = Connect();
  const int kLines = 20000;
  const std::string padding(400, 'x');
  std::thread sender_thread;
  HANDLE given = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  auto connection = std::make_shared<LineConnection>(pair.accepted.Release(), 1024);
  sender_thread = std::thread([&] {
    for (int i = 0; i < kLines; ++i)
      connection->Send(std::to_string(i) + " " + padding + "\n");
    SetEvent(given);
  });
  // About 8 MB: a sender that waits for the socket would still be blocked after the 5 s.
  const bool all_given = WaitForSingleObject(given, 5000) == WAIT_OBJECT_0;
  EXPECT_TRUE(all_given) << "the sender waited for a peer that reads nothing";
  std::thread closer([&] { connection->Close(); });
  std::string received;
  char buffer[65536];
  for (;;) {
    const int n = recv(pair.client.get(), buffer, sizeof(buffer), 0);
    if (n <= 0)
      break;
    received.append(buffer, static_cast<size_t>(n));
  }
  closer.join();
  sender_thread.join();
  CloseHandle(given);
  int expected = 0;
  size_t start = 0;
  for (size_t end = received.find('\n'); end != std::string::npos;
       start = end + 1, end = received.find('\n', start)) {
    ASSERT_EQ(std::to_string(expected) + " " + padding, received.substr(start, end - start));
    ++expected;
  }
  EXPECT_EQ(kLines, expected);
  EXPECT_FALSE(connection->Send(std::string("late\n"))) << "nothing is taken after the close";
}

std::string ReceiveAtLeast(SOCKET socket, size_t size) {
  std::string received;
  char buffer[4096];
  while (received.size() < size) {
    const int n = recv(socket, buffer, sizeof(buffer), 0);
    if (n <= 0)
      break;
    received.append(buffer, static_cast<size_t>(n));
  }
  return received;
}

// Lines kept for later go out whole and in order with what ends the wait: a Send, a Wake, or,
// when neither comes (the sender held up), their time running out.
TEST(LineConnectionTest, LinesKeptForLaterGoOutInOrder) {
  const struct {
    const char* what;
    std::function<void(LineConnection&)> end;
    const char* expected;
  } cases[] = {
      {"a send", [](LineConnection& c) { c.Send(std::string("now\n")); }, "one\ntwo\nnow\n"},
      {"a wake", [](LineConnection& c) { c.Wake(); }, "one\ntwo\n"},
      {"the time", [](LineConnection&) {}, "one\ntwo\n"},
  };
  for (const auto& test : cases) {
    SocketPair pair = Connect();
    LineConnection connection(pair.accepted.Release(), 1024);
    EXPECT_TRUE(connection.SendLater("one\n"));
    EXPECT_TRUE(connection.SendLater("two\n"));
    test.end(connection);
    EXPECT_EQ(test.expected, ReceiveAtLeast(pair.client.get(), strlen(test.expected)))
        << test.what;
    // Nothing is left waiting: a later line comes next.
    connection.Send(std::string("last\n"));
    EXPECT_EQ("last\n", ReceiveAtLeast(pair.client.get(), 5)) << test.what;
  }
}

}  // namespace
}  // namespace standin
