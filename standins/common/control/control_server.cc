/*
 * Supplies the building blocks of the test channel: reading the port and token from the
 * environment, a loopback listener, the token check and greeting, and a loop that parses each line
 * and hands it to a runner along with a reply bound to that command's id and connection.
 */
#include "control/control_server.h"

#include <windows.h>

#include <cstdlib>

#include "control/json_lines.h"

namespace standin {
namespace {

// Environment values longer than this are no address.
constexpr DWORD kMaxAddressLength = 256;

// Holds the connection weakly, so a reply that arrives after the connection is gone is dropped and
// does not keep the connection open.
Reply ReplyTo(const std::shared_ptr<LineConnection>& connection, const Json::Value& id) {
  std::weak_ptr<LineConnection> weak = connection;
  return [weak, id](const Json::Value& result, const std::string& error) {
    auto alive = weak.lock();
    if (!alive)
      return;
    Json::Value answer;
    answer["id"] = id;
    answer["ok"] = error.empty();
    if (error.empty())
      answer["result"] = result;
    else
      answer["error"] = error;
    alive->Send(answer);
  };
}

}  // namespace

bool ReadControlAddress(const char* variable, ControlAddress* address) {
  char value[kMaxAddressLength];
  // A result of 0 means the variable is unset; a result at least the buffer size is the size
  // needed, so the value is too long.
  const DWORD length = GetEnvironmentVariableA(variable, value, sizeof(value));
  if (length == 0 || length >= sizeof(value))
    return false;
  const std::string text(value, length);
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon + 1 >= text.size())
    return false;
  // atoi reads the port before the colon: "9222:abc" gives port 9222 and token "abc"; text that is
  // not a number gives 0 and is refused.
  const int port = atoi(text.substr(0, colon).c_str());
  if (port <= 0 || port > 65535)
    return false;
  address->port = port;
  address->token = text.substr(colon + 1);
  return true;
}

ScopedSocket ListenOnLoopback(int port, int backlog) {
  WSADATA wsa;
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0)
    return ScopedSocket();
  ScopedSocket listener(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (!listener.valid())
    return listener;
  sockaddr_in addr = {};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<u_short>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(listener.get(), reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
      listen(listener.get(), backlog) != 0) {
    // On failure the socket is closed, so callers only need to check valid().
    listener.Close();
  }
  return listener;
}

bool ReadToken(LineConnection* connection, const std::string& token) {
  std::string line;
  Json::Value hello;
  return connection->ReadLine(&line) && ParseJsonObjectLine(line, &hello) &&
         hello["token"].isString() && hello["token"].asString() == token;
}

Json::Value Welcome(const char* name) {
  Json::Value welcome;
  welcome["hello"] = name;
  welcome["pid"] = static_cast<int>(GetCurrentProcessId());
  return welcome;
}

void ServeCommands(const std::shared_ptr<LineConnection>& connection, const CommandRunner& run) {
  std::string line;
  while (connection->ReadLine(&line)) {
    Json::Value command;
    if (!ParseJsonObjectLine(line, &command)) {
      Json::Value error;
      error["ok"] = false;
      error["error"] = "not a JSON object";
      // This error carries no id, since no id could be read from the line.
      connection->Send(error);
      continue;
    }
    run(command, ReplyTo(connection, command["id"]));
  }
}

}  // namespace standin
