#include "automation.h"

#include <winsock2.h>

#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "control/control_server.h"
#include "control/event_record.h"
#include "control/json_lines.h"
#include "control/wall_clock.h"
#include "include/base/cef_logging.h"

namespace cefstandin {
namespace {

const char kEnvVar[] = "CEF_STANDIN_AUTOMATION";
const size_t kMaxLine = 4 * 1024 * 1024;
// The recent events a connection gets when it comes: far more than a program's start-up, where a
// test connects, and small beside the program itself however long it runs.
const size_t kRecordLines = 1000;
const size_t kRecordBytes = 1024 * 1024;
// Longer lines (a page's huge query, handed through several callbacks) are recorded in short.
const size_t kRecordLineBytes = 4 * 1024;

struct Channel {
  std::mutex lock;
  standin::ScopedSocket listener;
  std::string token;
  // Every accepted connection (closed at Stop) and those that sent the token, which get the
  // events.
  std::vector<std::shared_ptr<standin::LineConnection>> connections;
  std::vector<std::shared_ptr<standin::LineConnection>> authorized;
  standin::EventRecord record{kRecordLines, kRecordBytes, kRecordLineBytes};
  std::thread accept_thread;
  std::vector<std::thread> readers;
};

std::atomic<bool> g_active{false};
Channel* g_channel = nullptr;
// The Batch objects alive on this thread, and whether one of its events waits for them.
thread_local int t_batches = 0;
thread_local bool t_waiting = false;

void ServeConnection(Channel* channel, std::shared_ptr<standin::LineConnection> conn) {
  if (!standin::ReadToken(conn.get(), channel->token)) {
    LOG(WARNING) << "automation: connection without the token refused";
    conn->Close();
    return;
  }
  {
    // The recent events go out first, under the lock, so none is missed or sent twice; when the
    // record has let older ones go, a first event says how many.
    std::lock_guard<std::mutex> g(channel->lock);
    conn->Send(standin::Welcome("cefstandin"));
    if (channel->record.dropped() > 0) {
      Json::Value dropped;
      dropped["event"] = "EventsDropped";
      dropped["count"] = static_cast<Json::UInt64>(channel->record.dropped());
      conn->Send(dropped);
    }
    for (const auto& ev : channel->record.lines()) conn->Send(ev);
    channel->authorized.push_back(conn);
  }
  standin::ServeCommands(conn, &RunAutomationCommand);
  conn->Close();
}

void AcceptLoop(Channel* channel, SOCKET listener) {
  for (;;) {
    SOCKET s = accept(listener, nullptr, nullptr);
    if (s == INVALID_SOCKET) return;
    auto conn = std::make_shared<standin::LineConnection>(s, kMaxLine);
    std::lock_guard<std::mutex> g(channel->lock);
    channel->connections.push_back(conn);
    channel->readers.emplace_back(&ServeConnection, channel, conn);
  }
}

}  // namespace

void Automation::StartFromEnvironment() {
  if (g_channel) return;
  standin::ControlAddress address;
  if (!standin::ReadControlAddress(kEnvVar, &address)) return;
  standin::ScopedSocket listener = standin::ListenOnLoopback(address.port, 8);
  if (!listener.valid()) {
    LOG(ERROR) << "automation: cannot listen on 127.0.0.1:" << address.port;
    return;
  }
  g_channel = new Channel();
  const SOCKET accepting = listener.get();
  g_channel->listener = std::move(listener);
  g_channel->token = address.token;
  g_active = true;
  g_channel->accept_thread = std::thread(&AcceptLoop, g_channel, accepting);
  LOG(INFO) << "automation: listening on 127.0.0.1:" << address.port;
}

void Automation::Stop() {
  Channel* channel = g_channel;
  if (!channel) return;
  // Events of the shut-down itself still go out; then the channel closes.
  Json::Value ev;
  ev["event"] = "Shutdown";
  Broadcast(ev);
  g_active = false;
  channel->listener.Close();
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
  std::string line = standin::JsonLine(event);
  const bool later = t_batches > 0;
  std::lock_guard<std::mutex> g(channel->lock);
  for (auto& c : channel->authorized) {
    if (later)
      c->SendLater(line);
    else
      c->Send(line);
  }
  t_waiting = t_waiting || later;
  channel->record.Add(std::move(line), &event);
}

Automation::Batch::Batch() { ++t_batches; }

Automation::Batch::~Batch() {
  --t_batches;
  if (!t_waiting) return;
  t_waiting = false;
  Channel* channel = g_channel;
  if (!channel) return;
  std::lock_guard<std::mutex> g(channel->lock);
  for (auto& c : channel->authorized) c->Wake();
}

AutomationEvent::AutomationEvent(const char* name) : active_(Automation::Active()) {
  if (!active_) return;
  event_["event"] = name;
  event_["args"] = Json::Value(Json::objectValue);
  event_["us"] = standin::WallClockStamp();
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

AutomationEvent& AutomationEvent::Hops(const Json::Value& hops) {
  if (active_) event_["hops"] = hops;
  return *this;
}

void AutomationEvent::Send() {
  if (active_) Automation::Broadcast(event_);
}

}  // namespace cefstandin
