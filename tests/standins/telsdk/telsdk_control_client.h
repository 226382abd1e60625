#ifndef TESTS_STANDINS_TELSDK_TELSDK_CONTROL_CLIENT_H_
#define TESTS_STANDINS_TELSDK_TELSDK_CONTROL_CLIENT_H_

#include <winsock2.h>
#include <windows.h>

#include <json/json.h>

#include <memory>
#include <string>

namespace test_util {

// The test side of the VoIP SDK stand-in's control channel. Enable() must run before the
// program's first TELSDK_Initialize; Connect() after it (the SDK listens from then on).
class TelsdkControlClient {
 public:
  TelsdkControlClient() = default;
  ~TelsdkControlClient() {
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
  }
  TelsdkControlClient(const TelsdkControlClient&) = delete;
  TelsdkControlClient& operator=(const TelsdkControlClient&) = delete;

  // Picks a free port and a token and puts them in the environment.
  void Enable(const std::string& token = "t0ken-for-tests") {
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = Loopback(0);
    bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    int size = sizeof(addr);
    getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &size);
    closesocket(probe);
    port_ = ntohs(addr.sin_port);
    token_ = token;
    SetEnvironmentVariableA("TELSDK_STANDIN_CONTROL",
                            (std::to_string(port_) + ":" + token_).c_str());
  }

  // Talks to the SDK that |other| enabled (with a token of this client's own, empty unless given).
  void UsePortOf(const TelsdkControlClient& other) { port_ = other.port_; }

  // Connects and sends |token| (the right one unless given); true when greeted.
  bool Connect(const std::string* token = nullptr) {
    socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = Loopback(port_);
    if (connect(socket_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) return false;
    DWORD timeout_ms = 10000;
    setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout_ms),
               sizeof(timeout_ms));
    Json::Value hello;
    hello["token"] = token ? *token : token_;
    SendLine(hello);
    Json::Value answer;
    return ReadLine(&answer) && answer["hello"].asString() == "telsdk";
  }

  // Sends a command and returns its answer ({"id", "ok", "result" | "error"}); null when the
  // channel broke.
  Json::Value Command(const std::string& cmd, Json::Value args = Json::Value(Json::objectValue)) {
    args["cmd"] = cmd;
    args["id"] = ++next_id_;
    SendLine(args);
    Json::Value answer;
    if (!ReadLine(&answer)) return Json::Value();
    return answer;
  }

  // The calls the SDK received, by function name.
  Json::Value CallsNamed(const std::string& fn) {
    Json::Value out(Json::arrayValue);
    const Json::Value answer = Command("calls");
    for (const Json::Value& call : answer["result"])
      if (call["fn"].asString() == fn) out.append(call);
    return out;
  }

 private:
  static sockaddr_in Loopback(int port) {
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<u_short>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
  }

  void SendLine(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    const std::string line = Json::writeString(builder, value) + "\n";
    send(socket_, line.data(), static_cast<int>(line.size()), 0);
  }

  bool ReadLine(Json::Value* value) {
    for (;;) {
      size_t nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        const std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        return reader->parse(line.data(), line.data() + line.size(), value, nullptr);
      }
      char chunk[4096];
      int n = recv(socket_, chunk, sizeof(chunk), 0);
      if (n <= 0) return false;
      buffer_.append(chunk, n);
    }
  }

  SOCKET socket_ = INVALID_SOCKET;
  int port_ = 0;
  int next_id_ = 0;
  std::string token_;
  std::string buffer_;
};

}  // namespace test_util

#endif  // TESTS_STANDINS_TELSDK_TELSDK_CONTROL_CLIENT_H_
