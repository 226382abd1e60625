// Process entry points: sub-process dispatch, start-up, the UI message loop
// and shut-down.
#include "engine.h"

#include "automation.h"
#include "browser_impl.h"
#include "engine_log.h"
#include "engine_thread.h"
#include "include/base/cef_logging.h"
#include "include/wrapper/cef_closure_task.h"

namespace cefstandin {
namespace {

// Collects custom schemes into a map the caller owns, keyed by lowercased name. Registering a name
// again returns false and keeps the first options.
class SchemeRegistrarImpl : public CefSchemeRegistrar {
 public:
  explicit SchemeRegistrarImpl(std::map<std::wstring, int>* out) : out_(out) {}
  bool AddCustomScheme(const CefString& scheme_name, int options) override {
    std::wstring name = scheme_name.ToWString();
    for (auto& c : name) c = static_cast<wchar_t>(towlower(c));
    return out_->emplace(name, options).second;
  }

 private:
  std::map<std::wstring, int>* out_;
};

class FunctionTask : public CefTask {
 public:
  explicit FunctionTask(std::function<void()> fn) : fn_(std::move(fn)) {}
  // The function is moved out and cleared before it runs. So the task runs at most once, and its
  // captures are freed when the call ends even if the task object lives on.
  void Execute() override {
    auto fn = std::move(fn_);
    fn_ = nullptr;
    if (fn) fn();
  }

 private:
  std::function<void()> fn_;
  IMPLEMENT_REFCOUNTING(FunctionTask);
};

// Maps the settings' log severity to the engine's log floor. Warning, error and fatal map to their
// own levels, disable maps to fatal, and every other value, including default and verbose, maps to
// info.
int SeverityFloor(cef_log_severity_t s) {
  switch (s) {
    case LOGSEVERITY_WARNING: return CEF_LOG_SEVERITY_WARNING;
    case LOGSEVERITY_ERROR: return CEF_LOG_SEVERITY_ERROR;
    case LOGSEVERITY_FATAL: return CEF_LOG_SEVERITY_FATAL;
    case LOGSEVERITY_DISABLE: return CEF_LOG_SEVERITY_FATAL;
    default: return CEF_LOG_SEVERITY_INFO;
  }
}

}  // namespace

// One engine state per process, created on first use.
EngineState& Engine() {
  static EngineState state;
  return state;
}

void RegisterSchemes(CefRefPtr<CefApp> app, std::map<std::wstring, int>* out) {
  if (!app) return;
  SchemeRegistrarImpl registrar(out);
  app->OnRegisterCustomSchemes(&registrar);
}

// Path of the running executable, asked for with a null module handle. The zeroed buffer gives an
// empty string if the call fails, and longer paths are truncated at MAX_PATH.
std::wstring ModulePath() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

// Returns false when the thread is not registered, as before CefInitialize and after CefShutdown
// unregisters it.
bool PostInternal(CefThreadId thread, const std::function<void()>& fn, int64 delay_ms) {
  auto t = FindEngineThread(thread);
  if (!t) return false;
  return t->Post(new FunctionTask(fn), delay_ms);
}

}  // namespace cefstandin

using namespace cefstandin;

// A process without a --type switch is the browser process, and -1 tells the caller to go on to
// CefInitialize. The global command line is copied, so OnBeforeCommandLineProcessing edits only
// this copy. Renderer processes run RunRendererProcess; other sub-process types register schemes
// and return 0.
int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> application,
                      void* windows_sandbox_info) {
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::GetGlobalCommandLine()->Copy();
  std::wstring type = command_line->GetSwitchValue("type").ToWString();
  if (type.empty()) return -1;
  SetEngineLogFile(command_line->GetSwitchValue("log-file").ToWString(), CEF_LOG_SEVERITY_INFO);
  if (application) application->OnBeforeCommandLineProcessing(type, command_line);
  if (type == L"renderer") return RunRendererProcess(application, command_line);
  std::map<std::wstring, int> schemes;
  RegisterSchemes(application, &schemes);
  return 0;
}

// Refuses a second call and refuses in any sub-process, meaning one with --type. Both engine
// threads are registered before automation starts, and OnContextInitialized is queued on the UI
// thread rather than called here.
bool CefInitialize(const CefMainArgs& args, const CefSettings& settings,
                   CefRefPtr<CefApp> application, void* windows_sandbox_info) {
  EngineState& engine = Engine();
  if (engine.initialized) return false;
  if (!CefCommandLine::GetGlobalCommandLine()->GetSwitchValue("type").empty()) return false;
  engine.settings = settings;
  engine.app = application;
  engine.shut_down = false;
  SetEngineLogFile(settings.log_file.ToWString(), SeverityFloor(settings.log_severity));

  RegisterEngineThread(TID_UI, std::make_shared<WindowThread>());
  RegisterEngineThread(TID_FILE_BACKGROUND, std::make_shared<WorkerThread>());
  engine.initialized = true;

  Automation::StartFromEnvironment();

  engine.command_line = CefCommandLine::GetGlobalCommandLine()->Copy();
  if (application) {
    application->OnBeforeCommandLineProcessing(CefString(), engine.command_line);
    AutomationEvent("OnBeforeCommandLineProcessing")
        .Arg("process_type", "")
        .Arg("command_line", engine.command_line->GetCommandLineString().ToString())
        .Send();
  }
  RegisterSchemes(application, &engine.schemes);
  {
    AutomationEvent ev("OnRegisterCustomSchemes");
    Json::Value schemes(Json::objectValue);
    for (const auto& kv : engine.schemes) schemes[CefString(kv.first).ToString()] = kv.second;
    ev.ArgJson("schemes", schemes).Send();
  }

  PostInternal(TID_UI, [] {
    CefRefPtr<CefApp> app = Engine().app;
    CefRefPtr<CefBrowserProcessHandler> handler = app ? app->GetBrowserProcessHandler() : nullptr;
    if (handler) {
      handler->OnContextInitialized();
      AutomationEvent("OnContextInitialized").Send();
    }
  });
  LOG(INFO) << "engine initialised";
  return true;
}

void CefRunMessageLoop() {
  EngineState& engine = Engine();
  if (!engine.initialized) return;
  // run_depth counts nested loops. GetMessageW returns 0 for WM_QUIT and -1 on error, and the loop
  // ends on either.
  ++engine.run_depth;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  --engine.run_depth;
}

void CefQuitMessageLoop() {
  AutomationEvent("CefQuitMessageLoop").Send();
  // PostQuitMessage only affects the calling thread's queue, so from another thread the quit is
  // sent to the UI thread as a task.
  if (CefCurrentlyOn(TID_UI)) {
    PostQuitMessage(0);
    return;
  }
  PostInternal(TID_UI, [] { PostQuitMessage(0); });
}

void CefDoMessageLoopWork() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The quit is posted again so an enclosing GetMessageW loop still sees it, and draining
      // stops here.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void CefShutdown() {
  EngineState& engine = Engine();
  if (!engine.initialized || engine.shut_down) return;
  // Must run on the UI thread. Browsers go first, then automation, then the threads.
  CHECK(CefCurrentlyOn(TID_UI));
  DestroyAllBrowsers();
  Automation::Stop();
  // Posting fails from here on; pending tasks are released unrun.
  std::shared_ptr<EngineThread> file = UnregisterEngineThread(TID_FILE_BACKGROUND);
  std::shared_ptr<EngineThread> ui = UnregisterEngineThread(TID_UI);
  if (file) file->Close();
  if (ui) ui->Close();
  file.reset();
  ui.reset();
  engine.app = nullptr;
  engine.command_line = nullptr;
  engine.initialized = false;
  engine.shut_down = true;
}

void CefEnableHighDPISupport() {
  // SetProcessDPIAware is looked up at run time, so this does nothing where user32 lacks that
  // export.
  typedef BOOL(WINAPI * SetDpiAwareFn)();
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  auto fn = user32 ? reinterpret_cast<SetDpiAwareFn>(
                         reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDPIAware")))
                   : nullptr;
  if (fn) fn();
}

// C-linkage entry points that forward to the C++ functions.
extern "C" void cef_enable_highdpi_support(void) { CefEnableHighDPISupport(); }
extern "C" void cef_shutdown(void) { CefShutdown(); }
