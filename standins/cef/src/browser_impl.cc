// Browsers: creation, the browser window, closing, frames and the renderer.
#include "browser_impl.h"

#include <algorithm>

#include "control/wall_clock.h"
#include "engine.h"
#include "http_fetch.h"
#include "process_message_impl.h"
#include "include/cef_task.h"
#include "engine_log.h"
#include "include/base/cef_logging.h"
#include "values_impl.h"

namespace cefstandin {
namespace {

// Manages browsers, each kept alive by an id-keyed registry. Posted tasks capture the id and look
// the browser up again, so once HandleDestroy erases it they become no-ops. Each browser owns a
// window of a private class whose procedure finds the browser through a window property and routes
// paint, close, destroy, focus, keys and right clicks to it. Each browser runs a renderer child
// over a RendererLink whose callbacks carry a generation number, so messages from an older link
// are dropped. Closing runs WM_CLOSE, then before-unload, then DoClose, then DestroyWindow, then
// HandleDestroy. Create must run on the UI thread.
const wchar_t kWindowClass[] = L"CefBrowserWindow";
// The property holds a raw BrowserImpl pointer from MakeWindow until HandleDestroy removes it.
const wchar_t kBrowserProp[] = L"CefStandinBrowser";

// A function-local static; entries are added after a window is made and removed by HandleDestroy
// or DestroyAllBrowsers.
std::map<int, CefRefPtr<BrowserImpl>>& Registry() {
  static std::map<int, CefRefPtr<BrowserImpl>> browsers;
  return browsers;
}
// Ids are never reused and also fill the upper 32 bits of frame ids.
int g_next_browser_id = 1;

std::wstring Widen(const std::string& s) { return CefString(s).ToWString(); }

class JSDialogCallbackImpl : public CefJSDialogCallback {
 public:
  explicit JSDialogCallbackImpl(std::function<void(bool)> fn) : fn_(std::move(fn)) {}
  void Continue(bool success, const CefString& user_input) override {
    AutomationEvent("CefJSDialogCallback::Continue").Arg("success", success).Arg("user_input", user_input).Send();
    // Moved out so a second Continue finds fn_ empty and is ignored.
    auto fn = std::move(fn_);
    fn_ = nullptr;
    if (!fn) return;
    // Later, as a task: the window may close, and the client's handler must
    // have returned first.
    PostInternal(TID_UI, [fn, success] { fn(success); });
  }

 private:
  std::function<void(bool)> fn_;
  IMPLEMENT_REFCOUNTING(JSDialogCallbackImpl);
};

// Only feeds the CreateBrowser automation event.
Json::Value WindowInfoJson(const CefWindowInfo& info) {
  Json::Value v;
  v["style"] = static_cast<Json::UInt>(info.style);
  v["ex_style"] = static_cast<Json::UInt>(info.ex_style);
  v["x"] = info.x;
  v["y"] = info.y;
  v["width"] = info.width;
  v["height"] = info.height;
  v["parent_window"] = static_cast<Json::UInt64>(reinterpret_cast<uintptr_t>(info.parent_window));
  v["window_name"] = info.window_name.ToString();
  return v;
}

}  // namespace

// The window procedure of every browser window.
class BrowserWindow {
 public:
  static void Register() {
    // The flag keeps the class from being registered twice in the process.
    static bool done = false;
    if (done) return;
    WNDCLASSEXW wc = {sizeof(wc)};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &BrowserWindow::WndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kWindowClass;
    RegisterClassExW(&wc);
    done = true;
  }

  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // The property is missing while CreateWindowExW runs and after HandleDestroy, so those
    // messages get default handling. The local reference keeps the browser alive even if
    // WM_DESTROY erases it from the registry.
    CefRefPtr<BrowserImpl> browser = static_cast<BrowserImpl*>(GetPropW(hwnd, kBrowserProp));
    if (!browser) return DefWindowProcW(hwnd, msg, wp, lp);
    switch (msg) {
      case WM_PAINT:
        Paint(browser.get(), hwnd);
        return 0;
      case WM_CLOSE:
        // Returning 0 keeps the default handler from destroying the window; HandleWmClose decides.
        browser->HandleWmClose();
        return 0;
      case WM_DESTROY:
        browser->HandleDestroy();
        return 0;
      case WM_SETFOCUS:
        browser->Focus(FOCUS_SOURCE_SYSTEM);
        return 0;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN: {
        MSG m = {hwnd, msg, wp, lp, static_cast<DWORD>(GetMessageTime()), {}};
        int modifiers = 0;
        // A negative GetKeyState value means the key is down.
        if (GetKeyState(VK_SHIFT) < 0) modifiers |= EVENTFLAG_SHIFT_DOWN;
        if (GetKeyState(VK_CONTROL) < 0) modifiers |= EVENTFLAG_CONTROL_DOWN;
        if (GetKeyState(VK_MENU) < 0) modifiers |= EVENTFLAG_ALT_DOWN;
        // A handled key is swallowed; otherwise the default handler still sees it, which keeps
        // system keys working.
        if (browser->KeyDown(static_cast<int>(wp), modifiers, &m)) return 0;
        break;
      }
      case WM_RBUTTONUP: {
        // Cast through short so negative client coordinates keep their sign. The params keep
        // client coordinates; the screen point is passed on but ShowMenuAt ignores it.
        POINT pt = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
        Json::Value params;
        params["x"] = static_cast<int>(pt.x);
        params["y"] = static_cast<int>(pt.y);
        ClientToScreen(hwnd, &pt);
        browser->ShowMenuAt(params, pt);
        return 0;
      }
      default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
  }

  static void Paint(BrowserImpl* browser, HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    Json::Value d = browser->Describe();
    std::wstring state;
    // State order: loading first, then a nonzero error shown as its number and ErrorName, then
    // "loaded" with the HTTP status when there is a URL, else "empty".
    if (d["loading"].asBool()) state = L"loading";
    else if (d["error"].asInt() != 0)
      state = L"load error " + std::to_wstring(d["error"].asInt()) + L" " + Widen(ErrorName(d["error"].asInt()));
    else if (!d["url"].asString().empty()) state = L"loaded (HTTP " + std::to_wstring(d["status"].asInt()) + L")";
    else state = L"empty";
    std::wstring lines[] = {
        L"Address: " + Widen(d["url"].asString()),
        L"State: " + state,
        L"Title: " + Widen(d["title"].asString()),
        L"Renderer: " + (d["renderer_pid"].asUInt() ? L"process " + std::to_wstring(d["renderer_pid"].asUInt())
                                                    : std::wstring(L"none")),
    };
    // Lines start 8 pixels in and are spaced 20 pixels apart.
    int y = 8;
    for (const auto& line : lines) {
      TextOutW(dc, 8, y, line.c_str(), static_cast<int>(line.size()));
      y += 20;
    }
    EndPaint(hwnd, &ps);
  }
};

FrameImpl::FrameImpl(BrowserImpl* browser, int browser_id, int64 id, const std::wstring& name,
                     bool is_main, int64 parent_id)
    : browser_(browser), browser_id_(browser_id), id_(id), name_(name), is_main_(is_main),
      parent_id_(parent_id) {}

// Valid only while the browser is registered and the frame not detached.
bool FrameImpl::IsValid() { return FindBrowser(browser_id_) != nullptr && browser_ != nullptr; }

CefRefPtr<CefFrame> FrameImpl::GetParent() {
  CefRefPtr<BrowserImpl> b = FindBrowser(browser_id_);
  // Parent id 0 marks the main frame, which has no parent.
  return b && parent_id_ ? b->GetFrame(parent_id_) : nullptr;
}

CefString FrameImpl::GetURL() {
  // The lock lets GetURL and SetURL run on different threads.
  std::lock_guard<std::mutex> g(url_lock_);
  return url_;
}

void FrameImpl::SetURL(const std::wstring& url) {
  std::lock_guard<std::mutex> g(url_lock_);
  url_ = url;
}

CefRefPtr<CefBrowser> FrameImpl::GetBrowser() { return FindBrowser(browser_id_).get(); }

// After Detach, IsValid is false and LoadURL does nothing, even if clients still hold the frame.
void FrameImpl::Detach() { browser_ = nullptr; }

void FrameImpl::StandardCommand(const char* name) {
  AutomationEvent("CefFrame::StandardCommand").Browser(GetBrowser()).Frame(this).Arg("command", name).Send();
}

void FrameImpl::GetSource(CefRefPtr<CefStringVisitor> visitor) {
  CefRefPtr<FrameImpl> self = this;
  AutomationEvent("CefFrame::GetSource").Browser(GetBrowser()).Frame(this).Send();
  // The visitor is called later from a task and gets source_ as it is then.
  PostInternal(TID_UI, [self, visitor] {
    if (visitor) visitor->Visit(CefString(self->source_));
  });
}

void FrameImpl::GetText(CefRefPtr<CefStringVisitor> visitor) {
  CefRefPtr<FrameImpl> self = this;
  AutomationEvent("CefFrame::GetText").Browser(GetBrowser()).Frame(this).Send();
  PostInternal(TID_UI, [self, visitor] {
    if (!visitor) return;
    AutomationEvent("CefStringVisitor::Visit").Frame(self.get()).Arg("string", self->text_).Send();
    visitor->Visit(CefString(self->text_));
  });
}

void FrameImpl::LoadRequest(CefRefPtr<CefRequest> request) {
  if (request) LoadURL(request->GetURL());
}

void FrameImpl::LoadURL(const CefString& url) {
  AutomationEvent("CefFrame::LoadURL").Browser(GetBrowser()).Frame(this).Arg("url", url).Send();
  CefRefPtr<FrameImpl> self = this;
  std::wstring target = url.ToWString();
  auto go = [self, target] {
    CefRefPtr<BrowserImpl> b = FindBrowser(self->browser_id_);
    if (b && self->browser_) b->Navigate(self, target, TT_EXPLICIT, false, 0);
  };
  // On the UI thread navigation starts before LoadURL returns; elsewhere it is posted.
  if (CefCurrentlyOn(TID_UI)) go();
  else PostInternal(TID_UI, go);
}

void FrameImpl::ExecuteJavaScript(const CefString& code, const CefString& script_url,
                                  int start_line) {
  AutomationEvent("CefFrame::ExecuteJavaScript")
      .Browser(GetBrowser())
      .Frame(this)
      .Arg("code", code)
      .Arg("script_url", script_url)
      .Arg("start_line", start_line)
      .Send();
  Json::Value m;
  m["t"] = "js";
  m["frame"] = static_cast<Json::Int64>(id_);
  m["code"] = code.ToString();
  CefRefPtr<FrameImpl> self = this;
  // Always posted, so the script is sent after the call returns; script_url and start_line are
  // only logged.
  PostInternal(TID_UI, [self, m] {
    CefRefPtr<BrowserImpl> b = FindBrowser(self->browser_id_);
    if (b) b->SendToRenderer(m);
  });
}

void FrameImpl::SendProcessMessage(CefProcessId target_process,
                                   CefRefPtr<CefProcessMessage> message) {
  // Only renderer targets are sent; anything else is dropped without an event.
  if (target_process != PID_RENDERER || !message) return;
  Json::Value m;
  m["t"] = "pmsg";
  m["frame"] = static_cast<Json::Int64>(id_);
  m["name"] = message->GetName().ToString();
  m["args"] = ListToJson(message->GetArgumentList());
  AutomationEvent("CefFrame::SendProcessMessage")
      .Browser(GetBrowser())
      .Frame(this)
      .Arg("name", m["name"].asString())
      .ArgJson("arguments", m["args"])
      .Send();
  CefRefPtr<FrameImpl> self = this;
  auto send = [self, m] {
    CefRefPtr<BrowserImpl> b = FindBrowser(self->browser_id_);
    if (b) b->SendToRenderer(m);
  };
  if (CefCurrentlyOn(TID_UI)) send();
  else PostInternal(TID_UI, send);
}

BrowserImpl::BrowserImpl(int id, const CreateParams& params)
    : id_(id), opener_(params.opener), client_(params.client),
      request_context_(params.request_context ? params.request_context
                                              : CefRequestContext::GetGlobalContext()),
      settings_(params.settings), extra_info_(params.extra_info), is_popup_(params.is_popup),
      is_devtools_(params.is_devtools) {
  // The main frame id is the browser id shifted into the upper 32 bits, ORed with a sequence
  // number. For example, browser 3 with sequence 1 gives 12884901889.
  frames_.push_back(new FrameImpl(this, id, (static_cast<int64>(id) << 32) | next_frame_seq_++,
                                  std::wstring(), true, 0));
}

// Returns null off the UI thread or when the window cannot be made, and then the browser is never
// registered. The first navigation is posted, so OnAfterCreated has returned before loading
// starts.
CefRefPtr<BrowserImpl> BrowserImpl::Create(const CreateParams& params) {
  if (!CefCurrentlyOn(TID_UI)) return nullptr;
  CefRefPtr<BrowserImpl> browser = new BrowserImpl(g_next_browser_id++, params);
  AutomationEvent("CefBrowserHost::CreateBrowser")
      .Browser(browser.get())
      .ArgJson("window_info", WindowInfoJson(params.window_info))
      .Arg("url", params.url)
      .Arg("is_popup", params.is_popup)
      .Arg("is_devtools", params.is_devtools)
      .Send();
  if (!browser->MakeWindow(params.window_info)) {
    LOG(ERROR) << "browser: cannot create the browser window, error " << GetLastError();
    return nullptr;
  }
  // Registered before LaunchRenderer because renderer callbacks find the browser by id.
  Registry()[browser->id_] = browser;
  browser->LaunchRenderer();
  if (CefRefPtr<CefLifeSpanHandler> h = browser->life_span()) {
    h->OnAfterCreated(browser.get());
  }
  AutomationEvent("OnAfterCreated")
      .Browser(browser.get())
      .ArgJson("hwnd", static_cast<Json::UInt64>(reinterpret_cast<uintptr_t>(browser->hwnd_)))
      .Send();
  if (!params.url.empty()) {
    int id = browser->id_;
    std::wstring url = params.url;
    PostInternal(TID_UI, [id, url] {
      CefRefPtr<BrowserImpl> b = FindBrowser(id);
      if (b) b->Navigate(b->MainFrameImpl(), url, TT_EXPLICIT, false, 0);
    });
  }
  return browser;
}

bool BrowserImpl::MakeWindow(const CefWindowInfo& info) {
  BrowserWindow::Register();
  // A zero style gets a visible overlapped window.
  DWORD style = info.style ? info.style
                           : (WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE);
  int x = info.x, y = info.y, w = info.width, h = info.height;
  // A top-level window with zero width and height gets system position and size, so all four
  // become CW_USEDEFAULT. A child window passes no menu handle.
  if (!(style & WS_CHILD) && w == 0 && h == 0) x = y = w = h = CW_USEDEFAULT;
  hwnd_ = CreateWindowExW(info.ex_style, kWindowClass, info.window_name.c_str(), style, x, y, w, h,
                          info.parent_window, (style & WS_CHILD) ? nullptr : info.menu,
                          GetModuleHandleW(nullptr), nullptr);
  if (!hwnd_) return false;
  // Set only after creation returns, so messages during creation get default handling.
  SetPropW(hwnd_, kBrowserProp, this);
  return true;
}

void BrowserImpl::LaunchRenderer() {
  EngineState& engine = Engine();
  CefRefPtr<CefCommandLine> cmd = CefCommandLine::CreateCommandLine();
  std::wstring program = engine.settings.browser_subprocess_path.ToWString();
  // With no subprocess path set, the renderer runs this same module with type=renderer.
  cmd->SetProgram(program.empty() ? ModulePath() : program);
  cmd->AppendSwitchWithValue("type", "renderer");
  cmd->AppendSwitchWithValue("renderer-client-id", std::to_wstring(id_));
  cmd->AppendSwitchWithValue("log-file", EngineLogFile());
  if (!engine.settings.locale.empty()) cmd->AppendSwitchWithValue("lang", engine.settings.locale);
  CefRefPtr<CefBrowserProcessHandler> handler =
      engine.app ? engine.app->GetBrowserProcessHandler() : nullptr;
  // The client may edit the command line before launch, and the event logs the final string.
  if (handler) handler->OnBeforeChildProcessLaunch(cmd);
  AutomationEvent("OnBeforeChildProcessLaunch")
      .Browser(this)
      .Arg("command_line", cmd->GetCommandLineString())
      .Send();

  // The generation is raised before launch, so even if Launch fails, callbacks from any earlier
  // link no longer pass the generation checks.
  int generation = ++renderer_generation_;
  int id = id_;
  auto link = std::make_shared<RendererLink>(
      [id, generation](const Json::Value& m) {
        CefRefPtr<BrowserImpl> b = FindBrowser(id);
        if (b) b->OnRendererMessage(generation, m);
      },
      [id, generation](DWORD code) {
        CefRefPtr<BrowserImpl> b = FindBrowser(id);
        if (b) b->OnRendererGone(generation, code);
      });
  if (!link->Launch(cmd)) return;
  renderer_ = link;
  renderer_killed_ = false;

  CefRefPtr<CefListValue> extra = CefListValue::Create();
  if (handler) handler->OnRenderProcessThreadCreated(extra);
  AutomationEvent("OnRenderProcessThreadCreated").Browser(this).ArgJson("extra_info", ListToJson(extra)).Send();

  Json::Value init;
  init["t"] = "init";
  init["browser"] = id_;
  init["is_popup"] = is_popup_;
  init["extra_info"] = ListToJson(extra);
  init["browser_extra"] = DictionaryToJson(extra_info_);
  // Init carries every current frame, so a relaunched renderer rebuilds the whole frame tree.
  for (const auto& f : frames_) {
    Json::Value fr;
    fr["id"] = static_cast<Json::Int64>(f->id_);
    fr["name"] = CefString(f->name_).ToString();
    fr["main"] = f->is_main_;
    fr["parent"] = static_cast<Json::Int64>(f->parent_id_);
    fr["url"] = f->GetURL().ToString();
    init["frames"].append(fr);
  }
  renderer_->Send(init);
  // A new renderer has no script contexts yet.
  for (const auto& f : frames_) f->has_context_ = false;
  Repaint();
}

void BrowserImpl::SendToRenderer(const Json::Value& message) {
  if (renderer_) renderer_->Send(message);
}

void BrowserImpl::OnRendererMessage(int generation, const Json::Value& m) {
  if (generation != renderer_generation_ || destroyed_) return;
  std::string type = m["t"].asString();
  // The frame is null when the id is unknown, and handlers get it as is.
  CefRefPtr<FrameImpl> frame = FindFrame(m["frame"].asInt64());
  if (type == "pmsg") {
    Json::Value hops = m["hops"];
    hops["ui"] = standin::WallClockStamp();
    CefRefPtr<CefProcessMessage> message =
        ProcessMessageWithArguments(m["name"].asString(), ListFromJson(m["args"]));
    // Without a client the message counts as unhandled.
    bool handled = client_ && client_->OnProcessMessageReceived(this, frame.get(), PID_RENDERER, message);
    AutomationEvent("OnProcessMessageReceived")
        .Browser(this)
        .Frame(frame.get())
        .Arg("source_process", "renderer")
        .Arg("name", m["name"].asString())
        .ArgJson("arguments", m["args"])
        .Result(handled)
        .Hops(hops)
        .Send();
  } else if (type == "page_call_result") {
    auto it = page_calls_.find(m["call"].asInt());
    // Unknown or already answered calls are dropped.
    if (it == page_calls_.end()) return;
    Automation::Reply reply = it->second;
    // Erased before the reply runs, so the reply can start new page calls without upsetting the
    // map.
    page_calls_.erase(it);
    if (m["error"].asString().empty()) reply(m["result"], std::string());
    else reply(Json::Value(), m["error"].asString());
  } else if (type == "page_callback") {
    Json::Value ev = m;
    ev.removeMember("t");
    ev["event"] = "PageCallback";
    ev["browser"] = id_;
    // Broadcast with the browser id and this process's timestamp.
    ev["us"] = standin::WallClockStamp();
    Automation::Broadcast(ev);
  } else if (type == "report") {
    Json::Value ev = m["event"];
    ev["browser"] = id_;
    Automation::Broadcast(ev);
  }
}

// Fails every waiting page call with "renderer gone". The status is "killed" after
// EndRenderer(true), "crashed" for exit codes at or above 0xC0000000 or equal to 0x80000003, and
// "abnormal" otherwise; exit code 1 without a kill gives "abnormal". No new renderer is launched
// here.
void BrowserImpl::OnRendererGone(int generation, DWORD exit_code) {
  if (generation != renderer_generation_ || destroyed_) return;
  renderer_ = nullptr;
  for (const auto& f : frames_) f->has_context_ = false;
  for (auto& kv : page_calls_) kv.second(Json::Value(), "renderer gone");
  page_calls_.clear();
  cef_termination_status_t status = TS_ABNORMAL_TERMINATION;
  if (renderer_killed_) status = TS_PROCESS_WAS_KILLED;
  else if (exit_code >= 0xC0000000u || exit_code == 0x80000003u) status = TS_PROCESS_CRASHED;
  if (CefRefPtr<CefRequestHandler> h = request()) h->OnRenderProcessTerminated(this, status);
  AutomationEvent("OnRenderProcessTerminated")
      .Browser(this)
      .Arg("status", static_cast<int>(status))
      .Arg("exit_code", static_cast<int64>(exit_code))
      .Send();
  Repaint();
}

// A kill ends the process with code 1 and marks it killed; otherwise the renderer is asked to
// crash itself. In both cases OnRendererGone reports the outcome.
void BrowserImpl::EndRenderer(bool kill) {
  if (!renderer_) return;
  renderer_killed_ = kill;
  if (kill) {
    renderer_->Terminate(1);
  } else {
    Json::Value crash;
    crash["t"] = "crash";
    renderer_->Send(crash);
  }
}

void BrowserImpl::HandleWmClose() {
  AutomationEvent("BrowserWindow::WM_CLOSE").Browser(this).Send();
  if (destroyed_) return;
  int id = id_;
  // Only a proceeding answer goes on to DoClose; a cancelled leave keeps the browser open.
  RunBeforeUnload([id](bool proceed) {
    CefRefPtr<BrowserImpl> b = FindBrowser(id);
    if (b && proceed) b->DoCloseStep();
  });
}

void BrowserImpl::RunBeforeUnload(std::function<void(bool)> then) {
  // Without a before-unload handler the continuation runs at once, inside this call.
  if (!has_before_unload_) {
    then(true);
    return;
  }
  CefRefPtr<JSDialogCallbackImpl> callback = new JSDialogCallbackImpl(then);
  CefRefPtr<CefJSDialogHandler> handler = client_ ? client_->GetJSDialogHandler() : nullptr;
  // True means the client will call Continue later; the continuation then runs as a posted task.
  bool handled = handler && handler->OnBeforeUnloadDialog(this, before_unload_message_, false, callback.get());
  AutomationEvent("OnBeforeUnloadDialog")
      .Browser(this)
      .Arg("message_text", before_unload_message_)
      .Arg("is_reload", false)
      .Result(handled)
      .Send();
  if (handled) return;
  // The engine's own question.
  std::wstring text = L"Do you want to leave this site?\n\n" + Widen(before_unload_message_);
  int answer = MessageBoxW(hwnd_, text.c_str(), L"Leave site?", MB_OKCANCEL | MB_ICONQUESTION);
  // The message box is modal; OK lets the close proceed.
  callback->Continue(answer == IDOK, CefString());
}

void BrowserImpl::DoCloseStep() {
  if (destroyed_) return;
  CefRefPtr<CefLifeSpanHandler> h = life_span();
  // True from DoClose means the client closes the window itself. DoClose may already have
  // destroyed the browser, hence the second check.
  bool client_closes = h && h->DoClose(this);
  AutomationEvent("DoClose").Browser(this).Result(client_closes).Send();
  if (!client_closes && !destroyed_) DestroyWindow(hwnd_);
}

void BrowserImpl::CloseBrowser(bool force_close) {
  AutomationEvent("CefBrowserHost::CloseBrowser").Browser(this).Arg("force_close", force_close).Send();
  if (destroyed_) return;
  if (!force_close) {
    // The window sees WM_CLOSE first (a client may have subclassed it).
    PostMessageW(hwnd_, WM_CLOSE, 0, 0);
    return;
  }
  int id = id_;
  // A forced close posts DestroyWindow directly, skipping before-unload and DoClose.
  PostInternal(TID_UI, [id] {
    CefRefPtr<BrowserImpl> b = FindBrowser(id);
    if (b && !b->destroyed_) DestroyWindow(b->hwnd_);
  });
}

bool BrowserImpl::TryCloseBrowser() {
  CloseBrowser(false);
  // Always false: it only starts the non-forced close.
  return false;
}

// Runs once. The order is OnBeforeClose, drop the window property, close the renderer, raise the
// generation so stray renderer callbacks are ignored, fail waiting page calls, detach frames, then
// leave the registry.
void BrowserImpl::HandleDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  // self keeps this object alive until the end, since erasing the registry entry may drop the last
  // other reference.
  CefRefPtr<BrowserImpl> self = this;
  if (CefRefPtr<CefLifeSpanHandler> h = life_span()) h->OnBeforeClose(this);
  AutomationEvent("OnBeforeClose").Browser(this).Send();
  RemovePropW(hwnd_, kBrowserProp);
  if (renderer_) renderer_->Close();
  renderer_ = nullptr;
  ++renderer_generation_;
  for (auto& kv : page_calls_) kv.second(Json::Value(), "browser closed");
  page_calls_.clear();
  for (const auto& f : frames_) f->Detach();
  Registry().erase(id_);
}

void BrowserImpl::SetFocus(bool focus) {
  if (focus && hwnd_) ::SetFocus(hwnd_);
}

CefRefPtr<FrameImpl> BrowserImpl::FindFrame(int64 id) {
  for (const auto& f : frames_)
    if (f->id_ == id) return f;
  return nullptr;
}

// Returns the first frame with that name; the main frame's name is empty, so an empty name finds
// it.
CefRefPtr<FrameImpl> BrowserImpl::FindFrameByName(const std::wstring& name) {
  for (const auto& f : frames_)
    if (f->name_ == name) return f;
  return nullptr;
}

CefRefPtr<FrameImpl> BrowserImpl::AddSubFrame(const std::wstring& name) {
  // A sub-frame always has the main frame as parent and takes its id from the same sequence as the
  // main frame. The renderer is told if one is running.
  CefRefPtr<FrameImpl> frame =
      new FrameImpl(this, id_, (static_cast<int64>(id_) << 32) | next_frame_seq_++, name, false,
                    frames_[0]->id_);
  frames_.push_back(frame);
  Json::Value m;
  m["t"] = "frame";
  m["id"] = static_cast<Json::Int64>(frame->id_);
  m["name"] = CefString(name).ToString();
  m["main"] = false;
  m["parent"] = static_cast<Json::Int64>(frame->parent_id_);
  SendToRenderer(m);
  return frame;
}

bool BrowserImpl::IsSame(CefRefPtr<CefBrowser> that) { return that && that->GetIdentifier() == id_; }

bool BrowserImpl::HasDocument() {
  CefRefPtr<FrameImpl> main = MainFrameImpl();
  // A document exists once the main frame has a non-empty URL.
  return main && !main->GetURL().empty();
}

CefRefPtr<CefFrame> BrowserImpl::GetMainFrame() { return MainFrameImpl().get(); }

CefRefPtr<CefFrame> BrowserImpl::GetFrame(int64 identifier) { return FindFrame(identifier).get(); }

CefRefPtr<CefFrame> BrowserImpl::GetFrame(const CefString& name) {
  return FindFrameByName(name.ToWString()).get();
}

size_t BrowserImpl::GetFrameCount() { return frames_.size(); }

void BrowserImpl::GetFrameIdentifiers(std::vector<int64>& identifiers) {
  for (const auto& f : frames_) identifiers.push_back(f->id_);
}

void BrowserImpl::GetFrameNames(std::vector<CefString>& names) {
  for (const auto& f : frames_) names.push_back(f->name_);
}

// Snapshot used by automation and by Paint.
Json::Value BrowserImpl::Describe() {
  Json::Value d;
  d["browser"] = id_;
  d["hwnd"] = static_cast<Json::UInt64>(reinterpret_cast<uintptr_t>(hwnd_));
  d["is_popup"] = is_popup_;
  d["is_devtools"] = is_devtools_;
  CefRefPtr<FrameImpl> main = MainFrameImpl();
  d["url"] = main ? main->GetURL().ToString() : std::string();
  d["title"] = main ? main->title_ : std::string();
  d["status"] = main ? main->status_ : 0;
  d["error"] = main ? main->error_ : 0;
  d["loading"] = IsLoading();
  d["renderer_pid"] = static_cast<Json::UInt>(renderer_pid());
  d["renderer_reads"] = static_cast<Json::Int64>(renderer_reads());
  // Back is possible past the first history entry, forward when entries follow the current one.
  d["can_go_back"] = history_index_ > 0;
  d["can_go_forward"] = history_index_ + 1 < static_cast<int>(history_.size());
  d["frames"] = Json::Value(Json::arrayValue);
  for (const auto& f : frames_) {
    Json::Value fr;
    fr["id"] = static_cast<Json::Int64>(f->id_);
    fr["name"] = CefString(f->name_).ToString();
    fr["main"] = f->is_main_;
    fr["url"] = f->GetURL().ToString();
    fr["has_context"] = f->has_context_;
    fr["text"] = f->text_;
    d["frames"].append(fr);
  }
  return d;
}

void BrowserImpl::Repaint() {
  // Invalidates the whole client area so WM_PAINT redraws the state lines.
  if (hwnd_ && !destroyed_) InvalidateRect(hwnd_, nullptr, TRUE);
}

void BrowserImpl::SetBeforeUnload(bool has_handler, const std::string& message) {
  has_before_unload_ = has_handler;
  before_unload_message_ = message;
}

CefRefPtr<BrowserImpl> FindBrowser(int id) {
  auto it = Registry().find(id);
  // Only registered browsers are found, so a browser past HandleDestroy yields null.
  return it == Registry().end() ? nullptr : it->second;
}

CefRefPtr<BrowserImpl> FindBrowserByWindow(HWND hwnd) {
  for (const auto& kv : Registry())
    if (kv.second->hwnd() == hwnd) return kv.second;
  return nullptr;
}

// Returns a copy so callers can close browsers, which erases registry entries, while iterating.
std::vector<CefRefPtr<BrowserImpl>> AllBrowsers() {
  std::vector<CefRefPtr<BrowserImpl>> out;
  for (const auto& kv : Registry()) out.push_back(kv.second);
  return out;
}

void DestroyAllBrowsers() {
  for (const auto& b : AllBrowsers())
    if (IsWindow(b->hwnd())) DestroyWindow(b->hwnd());
  // Also drops entries whose window was already gone.
  Registry().clear();
}

}  // namespace cefstandin

using cefstandin::BrowserImpl;

namespace {

// Opener, popup and developer tools fields keep their defaults; only OpenPopup and ShowDevTools
// set them.
BrowserImpl::CreateParams MakeCreateParams(const CefWindowInfo& window_info,
                                           CefRefPtr<CefClient> client, const CefString& url,
                                           const CefBrowserSettings& settings,
                                           CefRefPtr<CefDictionaryValue> extra_info,
                                           CefRefPtr<CefRequestContext> request_context) {
  BrowserImpl::CreateParams params;
  params.window_info = window_info;
  params.client = client;
  params.url = url.ToWString();
  params.settings = settings;
  params.extra_info = extra_info;
  params.request_context = request_context;
  return params;
}

}  // namespace

bool CefBrowserHost::CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                   const CefString& url, const CefBrowserSettings& settings,
                                   CefRefPtr<CefDictionaryValue> extra_info,
                                   CefRefPtr<CefRequestContext> request_context) {
  const BrowserImpl::CreateParams params =
      MakeCreateParams(windowInfo, client, url, settings, extra_info, request_context);
  // Returns only whether the task was posted; the browser is made later, and a failed Create is
  // not reported.
  return cefstandin::PostInternal(TID_UI, [params] { BrowserImpl::Create(params); });
}

CefRefPtr<CefBrowser> CefBrowserHost::CreateBrowserSync(
    const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefString& url,
    const CefBrowserSettings& settings, CefRefPtr<CefDictionaryValue> extra_info,
    CefRefPtr<CefRequestContext> request_context) {
  // Returns null when not called on the UI thread or when the window cannot be made.
  return BrowserImpl::Create(
             MakeCreateParams(windowInfo, client, url, settings, extra_info, request_context))
      .get();
}
