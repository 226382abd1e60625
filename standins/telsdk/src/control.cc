/*
 * Runs the test control that lets a test drive the simulated SDK from outside the process. On the
 * first Initialize it reads a port and token from an environment variable and listens on loopback.
 * Each accepted connection gets its own detached thread, which checks the token line and then
 * hands every command line to RunCommand. RunCommand builds the vendor records from the JSON
 * members and passes them to Service's Raise methods, which answer only after the callback has run
 * on the SDK thread. Queries and scripting commands answer at once.
 */
#include "control.h"

#include <winsock2.h>

#include <json/json.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "control/control_server.h"
#include "service.h"

namespace telsdk {
namespace {

// Holds "<port>:<token>", which standin::ReadControlAddress parses.
const char kEnvVar[] = "TELSDK_STANDIN_CONTROL";
// Line size bound handed to every LineConnection: 1 MiB.
const size_t kMaxLine = 1024 * 1024;

// Copies a command's text member into a record's fixed field, cut to fit.
template <size_t N>
void Field(const Json::Value& command, const char* name, char (&field)[N]) {
  // A missing member reads as a null value, so it becomes an empty text like any non-string.
  const Json::Value& v = command[name];
  const std::string text = v.isString() ? v.asString() : std::string();
  // Copies at most N - 1 bytes and adds no NUL. The record is zero-initialised, so the last byte
  // stays NUL. A 70-character call_id keeps its first 64 bytes in the 65-byte field.
  text.copy(field, N - 1);
}

// A missing or non-integer member gives |fallback|, not an error.
int Int(const Json::Value& command, const char* name, int fallback = 0) {
  const Json::Value& v = command[name];
  return v.isInt() ? v.asInt() : fallback;
}

// Runs one command; |reply| is called once, maybe later on the SDK thread.
void RunCommand(const Json::Value& command, const standin::Reply& reply) {
  Service& service = Service::Get();
  const std::string cmd = command["cmd"].isString() ? command["cmd"].asString() : "";
  // Captures |reply| by copy, because the SDK thread runs it after RunCommand has returned.
  auto done = [reply] { reply(Json::Value(true), ""); };
  // Starts true so that branches which reply directly do not also get the not-initialised reply
  // below.
  bool raised = true;
  if (cmd == "incoming") {
    TelsdkIncomingCall record = {};
    record.line = Int(command, "line");
    Field(command, "call_id", record.call_id);
    Field(command, "caller", record.caller);
    Field(command, "nickname", record.nickname);
    Field(command, "display", record.display);
    raised = service.RaiseIncoming(record, done);
  } else if (cmd == "call_event") {
    TelsdkCallEvent record = {};
    record.event = Int(command, "event");
    Field(command, "call_id", record.call_id);
    Field(command, "caller", record.caller);
    Field(command, "called", record.called);
    raised = service.RaiseCallEvent(Int(command, "reason"), record, done);
  } else if (cmd == "make_call_result") {
    TelsdkMakeCallResult record = {};
    Field(command, "caller", record.caller);
    Field(command, "callee", record.callee);
    Field(command, "caller_show", record.caller_show);
    Field(command, "callee_show", record.callee_show);
    raised = service.RaiseMakeCallResult(Int(command, "match_key"), Int(command, "reason"),
                                         record, done);
  } else if (cmd == "connect_state") {
    raised = service.RaiseConnectState(Int(command, "step"), Int(command, "rescode"), done);
  } else if (cmd == "log_out") {
    raised = service.RaiseLogOut(Int(command, "reason"), done);
  } else if (cmd == "log") {
    raised = service.RaiseLogInfo(command["text"].isString() ? command["text"].asString() : "",
                                  done);
  } else if (cmd == "script_login") {
    // Without a "step" member the scripted failure is TELSDK_CONNECT_FAILED (2).
    service.ScriptLoginFailure(Int(command, "step", TELSDK_CONNECT_FAILED),
                               Int(command, "rescode"));
    reply(Json::Value(true), "");
  } else if (cmd == "calls") {
    reply(service.ReceivedCalls(), "");
  } else if (cmd == "state") {
    reply(service.State(), "");
  } else {
    reply(Json::Value(), "unknown command");
  }
  // When a Raise method refuses, |done| never runs, so this is the command's only reply.
  if (!raised) reply(Json::Value(), "not initialised");
}

void Serve(std::shared_ptr<standin::LineConnection> connection, std::string token) {
  // Only a correct token line gets the welcome and the command loop.
  if (!standin::ReadToken(connection.get(), token))
    return;  // refused: the socket closes with the connection
  connection->Send(standin::Welcome("telsdk"));
  standin::ServeCommands(connection, &RunCommand);
}

void AcceptLoop(standin::ScopedSocket listener, std::string token) {
  for (;;) {
    // Blocks until a client connects; any failure ends the loop and the thread.
    SOCKET s = accept(listener.get(), nullptr, nullptr);
    if (s == INVALID_SOCKET) return;
    // Each connection is served on its own detached thread with a copy of the token, so a slow
    // client does not hold up accept.
    std::thread(&Serve, std::make_shared<standin::LineConnection>(s, kMaxLine), token).detach();
  }
}

}  // namespace

void Control::StartFromEnvironment() {
  static std::once_flag once;
  // call_once keeps this to one listener however often, or from however many threads, Initialize
  // runs.
  std::call_once(once, [] {
    standin::ControlAddress address;
    // The control stays off when the variable is missing or does not parse.
    if (!standin::ReadControlAddress(kEnvVar, &address)) return;
    standin::ScopedSocket listener = standin::ListenOnLoopback(address.port, 4);
    // If the port cannot be bound, the SDK works without a control and reports nothing.
    if (!listener.valid()) return;
    // Listens for the rest of the process's life, also across uninitialise and initialise.
    std::thread(&AcceptLoop, std::move(listener), address.token).detach();
  });
}

}  // namespace telsdk
