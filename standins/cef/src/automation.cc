#include "automation.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "include/base/cef_logging.h"

namespace cefstandin {
namespace {

const char kEnvVar[] = "CEF_STANDIN_AUTOMATION";
const size_t kMaxLine = 4 * 1024 * 1024;

class Connection {
 public:
  explicit Connection(SOCKET s) : socket_(s) {}
  ~Connection() { Close(); }
  void Close() {
    std::lock_guard<std::mutex> g(write_lock_);
    if (socket_ != INVALID_SOCKET) {
      shutdown(socket_, SD_BOTH);
      closesocket(socket_);
      socket_ = INVALID_SOCKET;
    }
  }
  bool Send(const std::string& line) {
    std::lock_guard<std::mutex> g(write_lock_);
    if (socket_ == INVALID_SOCKET) return false;
    size_t sent = 0;
    while (sent < line.size()) {
      int n = send(socket_, line.data() + sent, static_cast<int>(line.size() - sent), 0);
      if (n <= 0) return false;
      sent += n;
    }
    return true;
  }
  // Blocking read of one line; false at the end of the stream.
  bool ReadLine(std::string* line) {
    for (;;) {
      size_t nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        *line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return true;
      }
      if (buffer_.size() > kMaxLine) return false;
      char chunk[4096];
      SOCKET s = socket_;
      if (s == INVALID_SOCKET) return false;
      int n = recv(s, chunk, sizeof(chunk), 0);
      if (n <= 0) return false;
      buffer_.append(chunk, n);
    }
  }
  bool authorized = false;

 private:
  std::mutex write_lock_;
  SOCKET socket_;
  std::string buffer_;
};

struct Channel {
  std::mutex lock;
  SOCKET listener = INVALID_SOCKET;
  std::string token;
  std::vector<std::shared_ptr<Connection>> connections;
  std::vector<std::string> backlog;
  std::thread accept_thread;
  std::vector<std::thread> readers;
};

std::atomic<bool> g_active{false};
Channel* g_channel = nullptr;

bool ParseLine(const std::string& line, Json::Value* out) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  return reader->parse(line.data(), line.data() + line.size(), out, &errors);
}

void ServeConnection(Channel* channel, std::shared_ptr<Connection> conn) {
  std::string line;
  if (!conn->ReadLine(&line)) {
    conn->Close();
    return;
  }
  Json::Value hello;
  if (!ParseLine(line, &hello) || !hello.isObject() || !hello["token"].isString() ||
      hello["token"].asString() != channel->token) {
    LOG(WARNING) << "automation: connection without the token refused";
    conn->Close();
    return;
  }
  {
    // The backlog goes out first, under the lock, so no event is missed or
    // sent twice.
    std::lock_guard<std::mutex> g(channel->lock);
    Json::Value welcome;
    welcome["hello"] = "cefstandin";
    welcome["pid"] = static_cast<int>(GetCurrentProcessId());
    conn->Send(JsonLine(welcome));
    for (const auto& ev : channel->backlog) conn->Send(ev);
    conn->authorized = true;
  }
  while (conn->ReadLine(&line)) {
    Json::Value command;
    if (!ParseLine(line, &command) || !command.isObject()) {
      Json::Value err;
      err["ok"] = false;
      err["error"] = "not a JSON object";
      conn->Send(JsonLine(err));
      continue;
    }
    Json::Value id = command["id"];
    std::weak_ptr<Connection> weak = conn;
    RunAutomationCommand(command, [weak, id](const Json::Value& result, const std::string& error) {
      auto c = weak.lock();
      if (!c) return;
      Json::Value reply;
      reply["id"] = id;
      reply["ok"] = error.empty();
      if (error.empty()) reply["result"] = result;
      else reply["error"] = error;
      c->Send(JsonLine(reply));
    });
  }
  conn->Close();
}

void AcceptLoop(Channel* channel) {
  for (;;) {
    SOCKET s = accept(channel->listener, nullptr, nullptr);
    if (s == INVALID_SOCKET) return;
    auto conn = std::make_shared<Connection>(s);
    std::lock_guard<std::mutex> g(channel->lock);
    channel->connections.push_back(conn);
    channel->readers.emplace_back(&ServeConnection, channel, conn);
  }
}

}  // namespace

std::string JsonLine(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value) + "\n";
}

void Automation::StartFromEnvironment() {
  if (g_channel) return;
  const char* spec = getenv(kEnvVar);
  if (!spec || !*spec) return;
  std::string text(spec);
  size_t colon = text.find(':');
  if (colon == std::string::npos || colon + 1 >= text.size()) return;
  int port = atoi(text.substr(0, colon).c_str());
  if (port <= 0 || port > 65535) return;

  WSADATA wsa;
  WSAStartup(MAKEWORD(2, 2), &wsa);
  SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener == INVALID_SOCKET) return;
  sockaddr_in addr = {};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<u_short>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
      listen(listener, 8) != 0) {
    LOG(ERROR) << "automation: cannot listen on 127.0.0.1:" << port;
    closesocket(listener);
    return;
  }
  g_channel = new Channel();
  g_channel->listener = listener;
  g_channel->token = text.substr(colon + 1);
  g_active = true;
  g_channel->accept_thread = std::thread(&AcceptLoop, g_channel);
  LOG(INFO) << "automation: listening on 127.0.0.1:" << port;
}

void Automation::Stop() {
  Channel* channel = g_channel;
  if (!channel) return;
  // Events of the shut-down itself still go out; then the channel closes.
  Json::Value ev;
  ev["event"] = "Shutdown";
  Broadcast(ev);
  g_active = false;
  closesocket(channel->listener);
  if (channel->accept_thread.joinable()) channel->accept_thread.join();
  std::vector<std::thread> readers;
  {
    std::lock_guard<std::mutex> g(channel->lock);
    for (auto& c : channel->connections) c->Close();
    readers.swap(channel->readers);
  }
  for (auto& t : readers)
    if (t.joinable()) t.detach();
  // The channel object stays: detached readers may still touch it.
}

bool Automation::Active() { return g_active.load(); }

void Automation::Broadcast(const Json::Value& event) {
  Channel* channel = g_channel;
  if (!channel || !g_active) return;
  std::string line = JsonLine(event);
  std::lock_guard<std::mutex> g(channel->lock);
  channel->backlog.push_back(line);
  for (auto& c : channel->connections)
    if (c->authorized) c->Send(line);
}

AutomationEvent::AutomationEvent(const char* name) : active_(Automation::Active()) {
  if (!active_) return;
  event_["event"] = name;
  event_["args"] = Json::Value(Json::objectValue);
}

AutomationEvent& AutomationEvent::Browser(CefRefPtr<CefBrowser> browser) {
  if (active_ && browser) event_["browser"] = browser->GetIdentifier();
  return *this;
}

AutomationEvent& AutomationEvent::Frame(CefRefPtr<CefFrame> frame) {
  if (active_ && frame) {
    event_["frame"] = static_cast<Json::Int64>(frame->GetIdentifier());
    event_["frame_is_main"] = frame->IsMain();
  }
  return *this;
}

AutomationEvent& AutomationEvent::Arg(const char* key, const char* value) {
  if (active_) event_["args"][key] = value;
  return *this;
}
AutomationEvent& AutomationEvent::Arg(const char* key, const std::string& value) {
  if (active_) event_["args"][key] = value;
  return *this;
}
AutomationEvent& AutomationEvent::Arg(const char* key, const CefString& value) {
  if (active_) event_["args"][key] = value.ToString();
  return *this;
}
AutomationEvent& AutomationEvent::Arg(const char* key, int value) {
  if (active_) event_["args"][key] = value;
  return *this;
}
AutomationEvent& AutomationEvent::Arg(const char* key, int64 value) {
  if (active_) event_["args"][key] = static_cast<Json::Int64>(value);
  return *this;
}
AutomationEvent& AutomationEvent::Arg(const char* key, bool value) {
  if (active_) event_["args"][key] = value;
  return *this;
}
AutomationEvent& AutomationEvent::Arg(const char* key, double value) {
  if (active_) event_["args"][key] = value;
  return *this;
}
AutomationEvent& AutomationEvent::ArgJson(const char* key, const Json::Value& value) {
  if (active_) event_["args"][key] = value;
  return *this;
}
AutomationEvent& AutomationEvent::Result(const Json::Value& value) {
  if (active_) event_["result"] = value;
  return *this;
}

void AutomationEvent::Send() {
  if (active_) Automation::Broadcast(event_);
}

}  // namespace cefstandin
