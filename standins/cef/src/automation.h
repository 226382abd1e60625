#pragma once

#include <json/json.h>

#include <functional>
#include <string>

#include "control/control_server.h"
#include "include/cef_browser.h"

namespace cefstandin {

// The automation channel: off unless the environment variable
// CEF_STANDIN_AUTOMATION holds "<port>:<token>". Then the browser process
// listens on 127.0.0.1:<port> for JSON lines. A connection's first line must
// be {"token": "<token>"}; any other first line closes it. Afterwards every
// event (handler callbacks, calls into the engine) is sent to it, starting
// with the recent ones that happened before it connected (the last 1,000, at
// most 1 MB; {"event": "EventsDropped", "count": n} first when older ones were
// let go; a line over 4 KB only in short, see EventRecord), and it may send commands
// {"id": n, "cmd": "...", ...}, answered by {"id": n, "ok": bool, ...}.
class Automation {
 public:
  typedef standin::Reply Reply;

  static void StartFromEnvironment();
  static void Stop();
  static bool Active();
  static void Broadcast(const Json::Value& event);

  // While one lives on a thread, the events that thread reports wait and go out together when it
  // ends (or LineConnection::kLaterMs after the first, should the thread be held up in a dialog's
  // loop): the tasks of one wake that report several events wake the test once for them, not
  // once each. An answer or an event from another thread goes at once, after the waiting ones.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };
};

// One reported event: {"event": name, "browser": id, "frame": id, "args": {...}, "result": ...,
// "us": when it happened (wall-clock microseconds, the clock of every process of a run)}.
class AutomationEvent {
 public:
  explicit AutomationEvent(const char* name);
  AutomationEvent& Browser(CefRefPtr<CefBrowser> browser);
  AutomationEvent& Frame(CefRefPtr<CefFrame> frame);
  AutomationEvent& Arg(const char* key, const char* value);
  AutomationEvent& Arg(const char* key, const std::string& value);
  AutomationEvent& Arg(const char* key, const CefString& value);
  AutomationEvent& Arg(const char* key, int value);
  AutomationEvent& Arg(const char* key, int64 value);
  AutomationEvent& Arg(const char* key, bool value);
  AutomationEvent& Arg(const char* key, double value);
  AutomationEvent& ArgJson(const char* key, const Json::Value& value);
  AutomationEvent& Result(const Json::Value& value);
  // When what the event reports passed each hop before it (wall-clock microseconds by name).
  AutomationEvent& Hops(const Json::Value& hops);
  void Send();

 private:
  bool active_;
  Json::Value event_;
};

// Runs one command (see automation_commands.cc); reply may be called later.
void RunAutomationCommand(const Json::Value& command, const Automation::Reply& reply);

}  // namespace cefstandin
