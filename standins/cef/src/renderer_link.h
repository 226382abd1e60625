#pragma once

#include <windows.h>

#include <json/json.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "include/cef_command_line.h"
#include "live_count.h"
#include "pipe_io.h"

namespace cefstandin {

// The browser process's end of one renderer sub-process: launches it
// ("--type=renderer" on the renderer executable), connects two pipes (one per
// direction) and hands every message it sends to the UI thread. When the
// renderer goes away, on_gone gets its exit code on the UI thread.
class RendererLink : public std::enable_shared_from_this<RendererLink> {
 public:
  typedef std::function<void(const Json::Value& message)> MessageFn;
  typedef std::function<void(DWORD exit_code)> GoneFn;

  RendererLink(MessageFn on_message, GoneFn on_gone);
  ~RendererLink();

  // command_line: the renderer's command line without the pipe switches.
  bool Launch(CefRefPtr<CefCommandLine> command_line);
  // Queued until the renderer has connected.
  void Send(const Json::Value& message);
  // Asks the renderer to end; it does when it reads the request.
  void Close();
  // Ends the renderer at once with the exit code (a crash or a kill).
  void Terminate(UINT exit_code);
  DWORD process_id() const { return process_id_; }
  // How many reads of the renderer's pipe have brought messages so far.
  int64_t reads() const { return reads_.load(); }

 private:
  void Serve();

  MessageFn on_message_;
  GoneFn on_gone_;
  std::mutex lock_;
  bool connected_ = false;
  bool closing_ = false;
  std::vector<Json::Value> pending_;
  ScopedHandle to_renderer_;
  ScopedHandle from_renderer_;
  ScopedHandle process_;
  DWORD process_id_ = 0;
  std::atomic<int64_t> reads_{0};
  std::wstring to_name_;
  std::wstring from_name_;
  LiveCount<RendererLink> live_;
};

}  // namespace cefstandin
