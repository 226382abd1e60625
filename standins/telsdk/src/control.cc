#include "control.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <json/json.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "service.h"

namespace telsdk {
namespace {

const char kEnvVar[] = "TELSDK_STANDIN_CONTROL";
const size_t kMaxLine = 1024 * 1024;

std::string JsonLine(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value) + "\n";
}

// Never throws: a line the parser rejects (or nests too deep) is no command.
bool ParseLine(const std::string& line, Json::Value* out) {
  Json::CharReaderBuilder builder;
  builder["stackLimit"] = 32;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  try {
    return reader->parse(line.data(), line.data() + line.size(), out, &errors) &&
           out->isObject();
  } catch (const std::exception&) {
    return false;
  }
}

class Connection {
 public:
  explicit Connection(SOCKET s) : socket_(s) {}
  ~Connection() { closesocket(socket_); }

  void Send(const Json::Value& value) {
    const std::string line = JsonLine(value);
    std::lock_guard<std::mutex> guard(write_lock_);
    size_t sent = 0;
    while (sent < line.size()) {
      int n = send(socket_, line.data() + sent, static_cast<int>(line.size() - sent), 0);
      if (n <= 0) return;
      sent += n;
    }
  }

  bool ReadLine(std::string* line) {
    for (;;) {
      size_t nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        line->assign(buffer_, 0, nl);
        buffer_.erase(0, nl + 1);
        return true;
      }
      if (buffer_.size() > kMaxLine) return false;
      char chunk[4096];
      int n = recv(socket_, chunk, sizeof(chunk), 0);
      if (n <= 0) return false;
      buffer_.append(chunk, n);
    }
  }

 private:
  std::mutex write_lock_;
  SOCKET socket_;
  std::string buffer_;
};

// Copies a command's text member into a record's fixed field, cut to fit.
template <size_t N>
void Field(const Json::Value& command, const char* name, char (&field)[N]) {
  const Json::Value& v = command[name];
  const std::string text = v.isString() ? v.asString() : std::string();
  text.copy(field, N - 1);
}

int Int(const Json::Value& command, const char* name, int fallback = 0) {
  const Json::Value& v = command[name];
  return v.isInt() ? v.asInt() : fallback;
}

// Runs one command; |reply| is called once, maybe later on the SDK thread.
void RunCommand(const Json::Value& command, std::function<void(const Json::Value&, const char*)> reply) {
  Service& service = Service::Get();
  const std::string cmd = command["cmd"].isString() ? command["cmd"].asString() : "";
  auto done = [reply] { reply(Json::Value(true), nullptr); };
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
    service.ScriptLoginFailure(Int(command, "step", TELSDK_CONNECT_FAILED),
                               Int(command, "rescode"));
    reply(Json::Value(true), nullptr);
  } else if (cmd == "calls") {
    reply(service.ReceivedCalls(), nullptr);
  } else if (cmd == "state") {
    reply(service.State(), nullptr);
  } else {
    reply(Json::Value(), "unknown command");
  }
  if (!raised) reply(Json::Value(), "not initialised");
}

void Serve(std::shared_ptr<Connection> connection, std::string token) {
  std::string line;
  Json::Value hello;
  if (!connection->ReadLine(&line) || !ParseLine(line, &hello) || !hello["token"].isString() ||
      hello["token"].asString() != token) {
    return;  // refused: the socket closes with the connection
  }
  Json::Value welcome;
  welcome["hello"] = "telsdk";
  welcome["pid"] = static_cast<int>(GetCurrentProcessId());
  connection->Send(welcome);
  while (connection->ReadLine(&line)) {
    Json::Value command;
    if (!ParseLine(line, &command)) {
      Json::Value error;
      error["ok"] = false;
      error["error"] = "not a JSON object";
      connection->Send(error);
      continue;
    }
    const Json::Value id = command["id"];
    std::weak_ptr<Connection> weak = connection;
    RunCommand(command, [weak, id](const Json::Value& result, const char* error) {
      auto c = weak.lock();
      if (!c) return;
      Json::Value answer;
      answer["id"] = id;
      answer["ok"] = error == nullptr;
      if (error) answer["error"] = error;
      else answer["result"] = result;
      c->Send(answer);
    });
  }
}

void AcceptLoop(SOCKET listener, std::string token) {
  for (;;) {
    SOCKET s = accept(listener, nullptr, nullptr);
    if (s == INVALID_SOCKET) return;
    std::thread(&Serve, std::make_shared<Connection>(s), token).detach();
  }
}

}  // namespace

void Control::StartFromEnvironment() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The process environment (not a C run-time copy), so a test program may set it at run time.
    char spec[256];
    const DWORD length = GetEnvironmentVariableA(kEnvVar, spec, sizeof(spec));
    if (length == 0 || length >= sizeof(spec)) return;
    const std::string text(spec, length);
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 >= text.size()) return;
    const int port = atoi(text.substr(0, colon).c_str());
    if (port <= 0 || port > 65535) return;
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return;
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener == INVALID_SOCKET) return;
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<u_short>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        listen(listener, 4) != 0) {
      closesocket(listener);
      return;
    }
    // Listens for the rest of the process's life, also across uninitialise and initialise.
    std::thread(&AcceptLoop, listener, text.substr(colon + 1)).detach();
  });
}

}  // namespace telsdk
