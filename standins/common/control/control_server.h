#ifndef STANDIN_CONTROL_CONTROL_SERVER_H_
#define STANDIN_CONTROL_CONTROL_SERVER_H_

#include <json/json.h>

#include <functional>
#include <memory>
#include <string>

#include "control/line_connection.h"
#include "control/scoped_socket.h"

namespace standin {

// A stand-in's test channel: off unless an environment variable holds "<port>:<token>"; then it
// listens on 127.0.0.1:<port> for JSON lines. A connection's first line must be
// {"token": "<token>"}, answered {"hello": "<stand-in>", "pid": n}; any other first line closes
// it. Each later line {"id": n, "cmd": "...", ...} is answered {"id": n, "ok": bool,
// "result"|"error"}, a line that is no JSON object {"ok": false, "error": "not a JSON object"}.

// Answers one command: |error| empty for success (then |result| is sent). May be called later
// and from any thread; after the connection is gone it does nothing.
using Reply = std::function<void(const Json::Value& result, const std::string& error)>;
using CommandRunner = std::function<void(const Json::Value& command, const Reply& reply)>;

struct ControlAddress {
  int port = 0;
  std::string token;
};

// Reads |variable| from the process environment (not a C run-time copy, so a test program may
// set it at run time); false unless it holds a port from 1 to 65535, ":" and a token.
bool ReadControlAddress(const char* variable, ControlAddress* address);

// A socket listening on 127.0.0.1:|port|; not valid when that fails.
ScopedSocket ListenOnLoopback(int port, int backlog);

// Reads the connection's first line; true when it is {"token": |token|}.
bool ReadToken(LineConnection* connection, const std::string& token);

// The greeting after the token: {"hello": |name|, "pid": this process}.
Json::Value Welcome(const char* name);

// Answers the connection's lines through |run| until the peer or Close ends it.
void ServeCommands(const std::shared_ptr<LineConnection>& connection, const CommandRunner& run);

}  // namespace standin

#endif  // STANDIN_CONTROL_CONTROL_SERVER_H_
