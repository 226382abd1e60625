// The renderer sub-process: connects to the browser process, runs the
// application's render-process handler and plays the page's script contexts.
#include <cwchar>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "control/wall_clock.h"
#include "engine.h"
#include "engine_thread.h"
#include "include/base/cef_logging.h"
#include "pipe_io.h"
#include "renderer_objects.h"
#include "values_impl.h"

namespace cefstandin {
namespace {

// Renderer -> browser. The main thread holds what it sends while it handles what one read of
// the browser's pipe brought (a query sends the query on and its result, an answer the page's
// callback and its report): the browser process wakes once for them.
PipeWriter g_up;

// Declared ahead because RendererBrowser's frame map holds references to frames.
class RendererFrame;

// Carries only a message for OnUncaughtException. Every source and position query returns empty or
// zero.
class V8ExceptionImpl : public CefV8Exception {
 public:
  explicit V8ExceptionImpl(const std::string& message) : message_(message) {}
  CefString GetMessage() override { return message_; }
  CefString GetSourceLine() override { return CefString(); }
  CefString GetScriptResourceName() override { return CefString(); }
  int GetLineNumber() override { return 0; }
  int GetStartPosition() override { return 0; }
  int GetEndPosition() override { return 0; }
  int GetStartColumn() override { return 0; }
  int GetEndColumn() override { return 0; }

 private:
  std::string message_;
  IMPLEMENT_REFCOUNTING(V8ExceptionImpl);
};

// An always-valid stack trace with no frames, passed alongside each reported exception.
class V8StackTraceImpl : public CefV8StackTrace {
 public:
  bool IsValid() override { return true; }
  int GetFrameCount() override { return 0; }

 private:
  IMPLEMENT_REFCOUNTING(V8StackTraceImpl);
};

// The renderer's view of one browser: an id, a popup flag and the frames the browser process has
// announced, keyed by frame id. Navigation and loading calls do nothing here, and GetHost returns
// null.
class RendererBrowser : public CefBrowser {
 public:
  RendererBrowser(int id, bool popup) : id_(id), popup_(popup) {}
  CefRefPtr<CefBrowserHost> GetHost() override { return nullptr; }
  bool CanGoBack() override { return false; }
  void GoBack() override {}
  bool CanGoForward() override { return false; }
  void GoForward() override {}
  bool IsLoading() override { return false; }
  void Reload() override {}
  void ReloadIgnoreCache() override {}
  void StopLoad() override {}
  int GetIdentifier() override { return id_; }
  bool IsSame(CefRefPtr<CefBrowser> that) override { return that && that->GetIdentifier() == id_; }
  bool IsPopup() override { return popup_; }
  bool HasDocument() override { return true; }
  CefRefPtr<CefFrame> GetMainFrame() override;
  // The main frame serves as the focused frame; IsFocused on frames agrees with this.
  CefRefPtr<CefFrame> GetFocusedFrame() override { return GetMainFrame(); }
  CefRefPtr<CefFrame> GetFrame(int64 identifier) override;
  CefRefPtr<CefFrame> GetFrame(const CefString& name) override;
  size_t GetFrameCount() override { return frames_.size(); }
  void GetFrameIdentifiers(std::vector<int64>& identifiers) override {
    for (const auto& kv : frames_) identifiers.push_back(kv.first);
  }
  void GetFrameNames(std::vector<CefString>& names) override;

  // Public so that Renderer adds and removes frames directly. Each frame keeps only a raw pointer
  // back to this browser.
  std::map<int64, CefRefPtr<RendererFrame>> frames_;

 private:
  int id_;
  bool popup_;
  IMPLEMENT_REFCOUNTING(RendererBrowser);
};

class RendererFrame : public CefFrame {
 public:
  RendererFrame(CefRefPtr<RendererBrowser> browser, int64 id, const std::wstring& name, bool main,
                int64 parent)
      : browser_(browser.get()), id_(id), name_(name), main_(main), parent_(parent) {}
  bool IsValid() override { return true; }
  void Undo() override {}
  void Redo() override {}
  void Cut() override {}
  void Copy() override {}
  void Paste() override {}
  void Delete() override {}
  void SelectAll() override {}
  void ViewSource() override {}
  void GetSource(CefRefPtr<CefStringVisitor>) override {}
  void GetText(CefRefPtr<CefStringVisitor>) override {}
  void LoadRequest(CefRefPtr<CefRequest>) override {}
  void LoadURL(const CefString&) override {}
  void ExecuteJavaScript(const CefString&, const CefString&, int) override {}
  bool IsMain() override { return main_; }
  bool IsFocused() override { return main_; }
  CefString GetName() override { return name_; }
  int64 GetIdentifier() override { return id_; }
  // A parent id of 0 means no parent. Any other id is looked up in the browser's map, so a parent
  // that has been removed yields null.
  CefRefPtr<CefFrame> GetParent() override { return parent_ ? browser_->GetFrame(parent_) : nullptr; }
  CefString GetURL() override { return url_; }
  CefRefPtr<CefBrowser> GetBrowser() override { return browser_; }
  CefRefPtr<CefV8Context> GetV8Context() override { return context_.get(); }
  // Only messages addressed to the browser process are forwarded, as a "pmsg" record with the
  // frame id, the name, the arguments converted to JSON and a send stamp in hops.
  void SendProcessMessage(CefProcessId target_process, CefRefPtr<CefProcessMessage> message) override {
    if (target_process != PID_BROWSER || !message) return;
    Json::Value m;
    m["t"] = "pmsg";
    m["frame"] = static_cast<Json::Int64>(id_);
    m["name"] = message->GetName().ToString();
    m["args"] = ListToJson(message->GetArgumentList());
    m["hops"]["sent"] = standin::WallClockStamp();
    SendToBrowserProcess(m);
  }

  RendererBrowser* browser_;  // the browser outlives its frames
  int64 id_;
  std::wstring name_;
  bool main_;
  int64 parent_;
  std::wstring url_;
  // Set by Renderer when a context is created and cleared when it is released; null while the
  // frame has none.
  CefRefPtr<V8ContextImpl> context_;

 private:
  IMPLEMENT_REFCOUNTING(RendererFrame);
};

// A linear search for the frame flagged main; null before any frame has arrived.
CefRefPtr<CefFrame> RendererBrowser::GetMainFrame() {
  for (const auto& kv : frames_)
    if (kv.second->main_) return kv.second.get();
  return nullptr;
}
CefRefPtr<CefFrame> RendererBrowser::GetFrame(int64 identifier) {
  auto it = frames_.find(identifier);
  return it == frames_.end() ? nullptr : it->second.get();
}
CefRefPtr<CefFrame> RendererBrowser::GetFrame(const CefString& name) {
  for (const auto& kv : frames_)
    if (kv.second->name_ == name.ToWString()) return kv.second.get();
  return nullptr;
}
void RendererBrowser::GetFrameNames(std::vector<CefString>& names) {
  for (const auto& kv : frames_) names.push_back(kv.second->name_);
}

// Dispatches each browser-process message by its "t" field to the application's render-process
// handler and owns the renderer-side browser. The main loop calls Handle from inside
// DownPipe::Pump, so anything it sends joins that pump's held batch.
class Renderer {
 public:
  explicit Renderer(CefRefPtr<CefRenderProcessHandler> handler) : handler_(handler) {}

  void Handle(const Json::Value& m) {
    std::string t = m["t"].asString();
    // Unknown types are ignored. "exit" posts WM_QUIT, which the main loop picks up in its message
    // drain after the current pump.
    if (t == "init") Init(m);
    else if (t == "frame") AddFrame(m);
    else if (t == "context_created") ContextCreated(m);
    else if (t == "context_released") ContextReleased(FrameOf(m));
    else if (t == "frame_removed") RemoveFrame(FrameOf(m));
    else if (t == "pmsg") ProcessMessage(m);
    else if (t == "page_query") PageCall(m, true);
    else if (t == "page_cancel") PageCall(m, false);
    else if (t == "exception") Exception(m);
    else if (t == "crash") Crash();
    else if (t == "exit") PostQuitMessage(0);
  }

  // What was sent before the crash still reaches the browser, as it would have unbatched.
  static void Crash() {
    // Flush writes only if this thread holds, which the main loop's Batch ensures.
    // TerminateProcess then ends the process at once with a fixed code, skipping Shutdown and any
    // further handling.
    g_up.Flush();
    TerminateProcess(GetCurrentProcess(), 0xC0000005);
  }

  void Shutdown() {
    if (!browser_) return;
    // Releases each frame's context first, so OnContextReleased comes before OnBrowserDestroyed. A
    // second call does nothing because browser_ is cleared.
    for (const auto& kv : browser_->frames_) ContextReleased(kv.second);
    if (handler_) handler_->OnBrowserDestroyed(browser_.get());
    browser_->frames_.clear();
    browser_ = nullptr;
  }

 private:
  CefRefPtr<RendererFrame> FrameOf(const Json::Value& m) {
    if (!browser_) return nullptr;
    // Null before init or for an unknown id. A missing "frame" key reads as 0 through asInt64.
    auto it = browser_->frames_.find(m["frame"].asInt64());
    return it == browser_->frames_.end() ? nullptr : it->second;
  }

  void Init(const Json::Value& m) {
    browser_ = new RendererBrowser(m["browser"].asInt(), m["is_popup"].asBool());
    // Frames listed in the init message go through AddFrame, which skips ids that are already
    // present.
    for (const auto& f : m["frames"]) AddFrame(f);
    if (handler_) {
      // The handler callbacks run as thread created, WebKit initialized, then browser created,
      // each followed by a report so the browser process sees the same order. "ready" is sent
      // last, with or without a handler.
      handler_->OnRenderThreadCreated(ListFromJson(m["extra_info"]));
      Report("OnRenderThreadCreated", Json::Value());
      handler_->OnWebKitInitialized();
      Report("OnWebKitInitialized", Json::Value());
      handler_->OnBrowserCreated(browser_.get(), DictionaryFromJson(m["browser_extra"]));
      Report("OnBrowserCreated", Json::Value());
    }
    Json::Value ready;
    ready["t"] = "ready";
    SendToBrowserProcess(ready);
  }

  void AddFrame(const Json::Value& f) {
    if (!browser_) return;
    int64 id = f["id"].asInt64();
    // A repeated frame id is ignored, so the first announcement's name, flags and URL stay.
    if (browser_->frames_.count(id)) return;
    CefRefPtr<RendererFrame> frame = new RendererFrame(browser_, id, CefString(f["name"].asString()).ToWString(),
                                                       f["main"].asBool(), f["parent"].asInt64());
    frame->url_ = CefString(f["url"].asString()).ToWString();
    browser_->frames_[id] = frame;
  }

  void ContextCreated(const Json::Value& m) {
    CefRefPtr<RendererFrame> frame = FrameOf(m);
    if (!frame) return;
    // A new context replaces any old one, which is released first so the handler sees the release
    // before the new creation. Context ids start at 1 and keep growing across all frames.
    ContextReleased(frame);
    frame->url_ = CefString(m["url"].asString()).ToWString();
    frame->context_ = new V8ContextImpl(next_context_id_++, browser_.get(), frame.get());
    if (handler_) handler_->OnContextCreated(browser_.get(), frame.get(), frame->context_.get());
    Json::Value args;
    args["context"] = frame->context_->id();
    Report("OnContextCreated", args, frame);
  }

  void ContextReleased(CefRefPtr<RendererFrame> frame) {
    if (!frame || !frame->context_) return;
    CefRefPtr<V8ContextImpl> context = frame->context_;
    if (handler_) handler_->OnContextReleased(browser_.get(), frame.get(), context.get());
    // Invalidate comes after the handler call, so OnContextReleased still gets a valid context.
    // The local reference keeps the context for the report after frame->context_ is cleared.
    context->Invalidate();
    frame->context_ = nullptr;
    Json::Value args;
    args["context"] = context->id();
    Report("OnContextReleased", args, frame);
  }

  void RemoveFrame(CefRefPtr<RendererFrame> frame) {
    // Null frames and the main frame are never removed this way.
    if (!frame || frame->main_) return;
    ContextReleased(frame);
    browser_->frames_.erase(frame->id_);
  }

  void ProcessMessage(const Json::Value& m) {
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(m["name"].asString());
    CefRefPtr<CefListValue> args = ListFromJson(m["args"]);
    // The converted arguments are copied value by value into the list that Create made for the
    // message.
    for (size_t i = 0; i < args->GetSize(); ++i) message->GetArgumentList()->SetValue(i, args->GetValue(i));
    CefRefPtr<RendererFrame> frame = FrameOf(m);
    // Without a handler, or before init, the message counts as not handled. A null frame is still
    // passed to the handler. The report echoes the raw JSON name and arguments with that outcome.
    bool handled = handler_ && browser_ &&
                   handler_->OnProcessMessageReceived(browser_.get(), frame.get(), PID_BROWSER, message);
    Json::Value report;
    report["name"] = m["name"];
    report["arguments"] = m["args"];
    report["handled"] = handled;
    Report("Renderer::OnProcessMessageReceived", report, frame);
  }

  // The page calls window.cefQuery / window.cefQueryCancel in a frame.
  void PageCall(const Json::Value& m, bool query) {
    // hops copies the incoming stamps and gains renderer_in now and renderer_out after the query
    // function returns. It travels back only in a successful query's result.
    Json::Value hops = m["hops"];
    hops["renderer_in"] = standin::WallClockStamp();
    Json::Value result;
    result["t"] = "page_call_result";
    result["call"] = m["call"];
    CefRefPtr<RendererFrame> frame = FrameOf(m);
    std::string fn = m["function"].asString();
    // Every path sends exactly one page_call_result with the incoming call id, holding either
    // error or result.
    if (!frame || !frame->context_) {
      result["error"] = "the frame has no script context";
      SendToBrowserProcess(result);
      return;
    }
    if (query) {
      V8ContextImpl::QueryFunction f = frame->context_->FindQueryFunction(fn);
      if (!f) {
        result["error"] = "window." + fn + " is not a function";
        SendToBrowserProcess(result);
        return;
      }
      int call = m["call"].asInt();
      PageQuery q;
      q.request = m["request"].asString();
      q.persistent = m["persistent"].asBool();
      // The callbacks capture only the call id, not the frame or context. Each answer is a
      // separate page_callback message, distinct from the page_call_result below.
      q.on_success = [call](const std::string& response) {
        Json::Value cb;
        cb["t"] = "page_callback";
        cb["call"] = call;
        cb["kind"] = "success";
        cb["hops"]["renderer_answer"] = standin::WallClockStamp();
        cb["response"] = response;
        SendToBrowserProcess(cb);
      };
      q.on_failure = [call](int code, const std::string& message) {
        Json::Value cb;
        cb["t"] = "page_callback";
        cb["call"] = call;
        cb["kind"] = "failure";
        cb["hops"]["renderer_answer"] = standin::WallClockStamp();
        cb["code"] = code;
        cb["message"] = message;
        SendToBrowserProcess(cb);
      };
      // f returns the query id the page uses to cancel, and the result records it together with
      // the context id.
      int query_id = f(q);
      hops["renderer_out"] = standin::WallClockStamp();
      result["result"]["query_id"] = query_id;
      result["result"]["context"] = frame->context_->id();
      result["result"]["hops"] = hops;
    } else {
      V8ContextImpl::CancelFunction f = frame->context_->FindCancelFunction(fn);
      if (!f) {
        result["error"] = "window." + fn + " is not a function";
        SendToBrowserProcess(result);
        return;
      }
      // A cancel answers true once the function has been called, whatever it did with the id.
      f(m["query_id"].asInt());
      result["result"] = true;
    }
    SendToBrowserProcess(result);
  }

  void Exception(const Json::Value& m) {
    CefRefPtr<RendererFrame> frame = FrameOf(m);
    // Dropped without a frame, a live context or a handler. The report's args are just the message
    // string.
    if (!frame || !frame->context_ || !handler_) return;
    handler_->OnUncaughtException(browser_.get(), frame.get(), frame->context_.get(),
                                  new V8ExceptionImpl(m["message"].asString()), new V8StackTraceImpl());
    Report("OnUncaughtException", m["message"], frame);
  }

  // Each report names the event, marks the process as renderer with its pid, and adds the frame id
  // and main flag when a frame is given.
  void Report(const char* name, const Json::Value& args, CefRefPtr<RendererFrame> frame = nullptr) {
    Json::Value m;
    m["t"] = "report";
    m["event"]["event"] = name;
    m["event"]["process"] = "renderer";
    m["event"]["pid"] = static_cast<int>(GetCurrentProcessId());
    m["event"]["args"] = args;
    if (frame) {
      m["event"]["frame"] = static_cast<Json::Int64>(frame->id_);
      m["event"]["frame_is_main"] = frame->main_;
    }
    SendToBrowserProcess(m);
  }

  CefRefPtr<CefRenderProcessHandler> handler_;
  CefRefPtr<RendererBrowser> browser_;
  int next_context_id_ = 1;
};

// How long a renderer whose browser process has gone may take to end the ordinary way (its
// pipe breaks, its loop ends) before it ends itself at once.
const DWORD kEndAfterBrowserMs = 1000;

// A zero timeout, so this only polls and never blocks.
bool HasEnded(HANDLE process) { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }

// The browser process that started this renderer, opened before the pipes are: once they
// connect, the handle is known to be that process and not a later one with its number. Null
// when it is already gone (or the switch is missing).
HANDLE OpenBrowserProcess(CefRefPtr<CefCommandLine> command_line) {
  const std::wstring pid = command_line->GetSwitchValue("cefstandin-browser-pid").ToWString();
  // A missing or non-numeric value parses to 0, which yields null instead of opening a process.
  const DWORD id = static_cast<DWORD>(wcstoul(pid.c_str(), nullptr, 10));
  // SYNCHRONIZE access is all the waits on this handle need.
  return id ? OpenProcess(SYNCHRONIZE, FALSE, id) : nullptr;
}

// Ends this renderer shortly after its browser process, however that one ended: a renderer
// whose browser is gone serves nobody, and a stuck one would keep what it inherited (the
// output pipes of whoever started the browser) open for good. The ordinary way out (the broken
// pipe ends the loop) gets a moment first.
void EndWithBrowserProcess(HANDLE browser) {
  std::thread([browser] {
    WaitForSingleObject(browser, INFINITE);
    Sleep(kEndAfterBrowserMs);  // a renderer that ends the ordinary way is gone by then
    LOG(WARNING) << "renderer: the browser process has gone; ending";
    // Runs on the watch thread, so nothing held in g_up is flushed and Shutdown does not run.
    TerminateProcess(GetCurrentProcess(), 0);
  }).detach();
}

// Connects to one of the browser process's pipes; gives up when that process has gone.
HANDLE OpenPipe(const std::wstring& name, DWORD access, DWORD flags, HANDLE browser) {
  // At most 100 tries, each waiting up to about 110 ms. A busy pipe, or one not created yet, is
  // retried; any other error gives up at once.
  for (int i = 0; i < 100; ++i) {
    // Share mode 0 with OPEN_EXISTING only connects as a client to a pipe the browser process has
    // already created.
    HANDLE h = CreateFileW(name.c_str(), access, 0, nullptr, OPEN_EXISTING, flags, nullptr);
    if (h != INVALID_HANDLE_VALUE) return h;
    if (GetLastError() != ERROR_PIPE_BUSY && GetLastError() != ERROR_FILE_NOT_FOUND) break;
    if (browser && HasEnded(browser)) break;
    WaitNamedPipeW(name.c_str(), 100);
    Sleep(10);
  }
  return INVALID_HANDLE_VALUE;
}

// The browser process's messages, read on the renderer's own thread: an overlapped read whose
// event the message loop waits on beside its window messages, so each message is handled as
// soon as it arrives, with no thread hand-over between the pipe and the handler.
class DownPipe {
 public:
  // A manual-reset event, initially unset, that the overlapped read signals when it completes.
  explicit DownPipe(HANDLE pipe)
      : pipe_(pipe), event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), chunk_(kPipeReadChunk) {
    overlapped_.hEvent = event_.get();
  }
  ~DownPipe() {
    if (!pending_) return;
    // The read must be over before its buffer and OVERLAPPED go.
    CancelIoEx(pipe_, &overlapped_);
    DWORD ignored = 0;
    GetOverlappedResult(pipe_, &overlapped_, &ignored, TRUE);
  }
  DownPipe(const DownPipe&) = delete;
  DownPipe& operator=(const DownPipe&) = delete;

  HANDLE event() const { return event_.get(); }

  // Hands every message that has come to |handle| and starts the next read; false once the
  // pipe is broken or carries garbage.
  bool Pump(const std::function<void(const Json::Value&)>& handle) {
    // Keeps going while reads complete at once. A ReadFile that returns true finished without
    // pending and is handled right away; the loop ends only when a read goes pending or fails.
    for (;;) {
      DWORD read = 0;
      if (pending_) {
        // FALSE means this never blocks. ERROR_IO_INCOMPLETE means the read is still running,
        // which is not a failure, so Pump returns true and the loop waits on the event again.
        if (!GetOverlappedResult(pipe_, &overlapped_, &read, FALSE))
          return GetLastError() == ERROR_IO_INCOMPLETE;
        pending_ = false;
      } else if (!ReadFile(pipe_, chunk_.data(), static_cast<DWORD>(chunk_.size()), &read,
                           &overlapped_)) {
        if (GetLastError() != ERROR_IO_PENDING) return false;
        pending_ = true;
        return true;
      }
      // A zero-byte read counts as the pipe ending. Every message a read completed is handled
      // before the next read starts, so the handlers run in arrival order.
      if (read == 0 || !frames_.Append(chunk_.data(), read)) return false;
      Json::Value m;
      while (frames_.Next(&m)) handle(m);
    }
  }

 private:
  HANDLE pipe_;
  ScopedHandle event_;
  OVERLAPPED overlapped_ = {};
  // True while a ReadFile into chunk_ is outstanding; chunk_ and overlapped_ must stay untouched
  // until it completes.
  bool pending_ = false;
  std::vector<char> chunk_;
  PipeFrames frames_;
};

}  // namespace

// Every message to the browser goes through g_up, so a Batch on the calling thread decides whether
// it is held or written at once.
void SendToBrowserProcess(const Json::Value& message) { g_up.Send(message); }

V8ContextImpl::V8ContextImpl(int id, CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame)
    : id_(id), browser_(browser), frame_(frame) {}

// Identity by pointer: two distinct context objects are never the same, even with equal ids.
bool V8ContextImpl::IsSame(CefRefPtr<CefV8Context> that) { return that.get() == this; }

// Returns an empty function when the name is unknown, which PageCall reports as not a function.
V8ContextImpl::QueryFunction V8ContextImpl::FindQueryFunction(const std::string& name) {
  auto it = query_functions_.find(name);
  return it == query_functions_.end() ? nullptr : it->second;
}

V8ContextImpl::CancelFunction V8ContextImpl::FindCancelFunction(const std::string& name) {
  auto it = cancel_functions_.find(name);
  return it == cancel_functions_.end() ? nullptr : it->second;
}

int RunRendererProcess(CefRefPtr<CefApp> app, CefRefPtr<CefCommandLine> command_line) {
  std::map<std::wstring, int> schemes;
  RegisterSchemes(app, &schemes);
  std::wstring down_name = command_line->GetSwitchValue("cefstandin-pipe-down").ToWString();
  std::wstring up_name = command_line->GetSwitchValue("cefstandin-pipe-up").ToWString();
  // Both pipe switches are required. Without them the process exits with 1 before touching any
  // pipe.
  if (down_name.empty() || up_name.empty()) return 1;
  const bool watched = command_line->HasSwitch("cefstandin-browser-pid");
  // Kept open for the life of the process: the watch waits on it.
  HANDLE browser = watched ? OpenBrowserProcess(command_line) : nullptr;
  // With the pid switch, a browser process that cannot be opened counts as gone. Without the
  // switch there is no watch, and OpenPipe gets null and gives up only after its tries run out.
  if (watched && !browser) {
    LOG(ERROR) << "renderer: the browser process has gone";
    return 1;
  }
  if (browser) EndWithBrowserProcess(browser);
  // The read end is overlapped for DownPipe; the write end is blocking, so g_up's writes complete
  // before returning.
  ScopedHandle down(OpenPipe(down_name, GENERIC_READ, FILE_FLAG_OVERLAPPED, browser));
  g_up.Reset(OpenPipe(up_name, GENERIC_WRITE, 0, browser));
  if (!down.valid() || !g_up.valid()) {
    LOG(ERROR) << "renderer: cannot connect to the browser process";
    return 1;
  }
  auto thread = std::make_shared<WindowThread>();
  RegisterEngineThread(TID_RENDERER, thread);
  CefRefPtr<CefRenderProcessHandler> handler = app ? app->GetRenderProcessHandler() : nullptr;
  auto renderer = std::make_shared<Renderer>(handler);

  {
    // Scoped so that DownPipe ends any outstanding read before down is closed and before Shutdown
    // runs.
    DownPipe pipe(down.get());
    const auto handle = [renderer](const Json::Value& m) { renderer->Handle(m); };
    bool open = true;
    bool quit = false;
    while (!quit) {
      bool pumped;
      {
        // Messages sent while one pump's input is handled are held and leave in a single write
        // when batch ends, before the wait below.
        PipeWriter::Batch batch(&g_up);
        // Once the pipe has failed, Pump is not called again.
        pumped = !open || pipe.Pump(handle);
      }
      if (!pumped) {
        // The browser process has gone or closed the browser.
        open = false;
        Json::Value bye;
        bye["t"] = "exit";
        // Handled as if the browser had asked to exit: Handle posts WM_QUIT, which ends the loop
        // in the drain below.
        renderer->Handle(bye);
      }
      const HANDLE event = pipe.event();
      // While the pipe is open, the wait covers its event and window input; afterwards only input,
      // where the posted WM_QUIT waits. MWMO_INPUTAVAILABLE also wakes for input already in the
      // queue.
      MsgWaitForMultipleObjectsEx(open ? 1 : 0, &event, INFINITE, QS_ALLINPUT,
                                  MWMO_INPUTAVAILABLE);
      MSG msg;
      // Drains the whole queue before pumping again, and the quit check stops dispatch right after
      // WM_QUIT.
      while (!quit && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
          quit = true;
        } else {
          TranslateMessage(&msg);
          DispatchMessageW(&msg);
        }
      }
    }
  }
  // Runs after the loop, so contexts are released and OnBrowserDestroyed fires on this thread.
  // g_up is closed last, so the release reports from Shutdown are still written.
  renderer->Shutdown();
  UnregisterEngineThread(TID_RENDERER);
  thread->Close();
  g_up.Close();
  return 0;
}

}  // namespace cefstandin
