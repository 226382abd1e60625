#include "control/line_connection.h"

#include <winsock2.h>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace standin
