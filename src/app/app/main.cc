// The client's entry for every process of the browser engine: the browser process (the client
// proper), renderers and the engine's other helpers.
#include <windows.h>

#include <clocale>
#include <memory>
#include <string>

#include "app/app/crash_dump.h"
#include "app/app/handover_writer.h"
#include "app/app/restart_app.h"
#include "app/cef/client_app_browser.h"
#include "app/cef/client_app_other.h"
#include "app/cef/client_app_renderer.h"
#include "app/cef/client_handler.h"
#include "app/cef/client_request_context_handler.h"
#include "app/cef/main_message_loop_std.h"
#include "app/utils/app_util.h"
#include "app/utils/local_update.h"
#include "app/utils/server_conf.h"
#include "base/file/file_util.h"
#include "base/log/log.h"
#include "base/util/at_exit.h"
#include "base/util/cmd_line_args.h"
#include "include/cef_app.h"
#include "include/cef_request_context.h"

#ifdef TESSALY_TEST_HOOKS
#include "app/app/test_hooks.h"
#endif

namespace {

// Set by ReadSwitches before DeleteUpdateFilesAfterUpdate is considered.
bool g_after_update = false;

constexpr wchar_t kHandOverWindow[] = L"WM_USER_MESSAGE_TO_CALL";

// "/afterupdate=1" (any letter case) marks the first start after an update; "/AppCrash" (the
// restart after a crash) and everything else is left alone here.
void ReadSwitches() {
  velt::CmdLineArgs args(::GetCommandLineW());
  for (const wchar_t* arg : args) {
    // The whole rest of the argument is compared, so "/afterupdate=10" does not match.
    if (arg[0] == L'/' && ::lstrcmpiW(arg + 1, L"afterupdate=1") == 0) g_after_update = true;
  }
}

// The browser and renderer types get their own app; every other process type gets ClientAppOther.
CefRefPtr<CefApp> MakeApp(orbanel_cef::ClientApp::ProcessType type) {
  switch (type) {
    case orbanel_cef::ClientApp::BrowserProcess:
      return new orbanel_cef::ClientAppBrowser();
    case orbanel_cef::ClientApp::RendererProcess:
      return new orbanel_cef::ClientAppRenderer();
    default:
      return new orbanel_cef::ClientAppOther();
  }
}

// A second start with a call link hands it to the running client; true when it did.
bool HandOverToRunningClientIfAny(const wchar_t* command_line) {
  const std::wstring text = command_line ? command_line : L"";
  // A command line of two characters or fewer is never handed over.
  if (text.size() <= 2) return false;
  // The running client's hand-over window is message-only, which FindWindowW does not search.
  HWND window = ::FindWindowExW(HWND_MESSAGE, nullptr, kHandOverWindow, kHandOverWindow);
  // When no message-only window is found, top-level windows with that class and title are
  // searched.
  if (!window) window = ::FindWindowW(kHandOverWindow, kHandOverWindow);
  VLOGW(LV_APP, L"windowHwn: %d", static_cast<int>(reinterpret_cast<INT_PTR>(window)));
  if (!window) return false;
  // The last two characters are dropped: a 10-character command line passes its first 8.
  HandOverToRunningClient(window, text.substr(0, text.size() - 2));
  return true;
}

void InitializeEngine(const CefMainArgs& args, CefRefPtr<CefApp> app) {
  CefSettings settings;
  settings.no_sandbox = 1;
  settings.log_file = GetUserFilePath(kUserFileWebLog);
  settings.cache_path = GetUserDataDir();
  settings.locale = "zh-CN";
  settings.user_data_path = GetUserDataDir() + L"\\UserData";
  CefInitialize(args, settings, app, nullptr);
}

void CreateMainBrowser(CefRefPtr<orbanel_cef::ClientHandler> client) {
  CefWindowInfo info;
  info.window_name = "CorvaneTessaly";
  info.style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE;
  // CW_USEDEFAULT leaves the position and size to the system.
  info.x = info.y = info.width = info.height = CW_USEDEFAULT;

  std::string url;
  ServerConf* conf = ServerConf::GetInstance();
  // With no login URL the browser starts on an empty URL; otherwise the URL's domain is recorded
  // first.
  if (conf->GetLoginUrl(url))
    conf->SetDomain(url, false);
  else
    url.clear();

  CefRequestContextSettings context_settings;
  context_settings.cache_path = GetUserDataDir();
  CefRefPtr<CefRequestContext> context =
      CefRequestContext::CreateContext(context_settings, new ClientRequestContextHandler());
  CefRefPtr<CefValue> plugins = CefValue::Create();
  plugins->SetInt(1);
  CefString error;
  // The plugin preference is set on the new request context; the error text is not checked.
  context->SetPreference("profile.default_content_setting_values.plugins", plugins, error);

  CefBrowserHost::CreateBrowser(info, client, url, CefBrowserSettings(), nullptr, context);
}

// The engine is initialised before the loop and the browser exist, and it is shut down after the
// loop returns and before the loop object is destroyed. A requested restart is launched only after
// both are done.
int RunBrowserProcess(const CefMainArgs& args, CefRefPtr<CefApp> app) {
  InitializeEngine(args, app);
  auto message_loop = std::make_unique<client::MainMessageLoopStd>();
  CefRefPtr<orbanel_cef::ClientHandler> client = new orbanel_cef::ClientHandler();
  CreateMainBrowser(client);
  VLOG(LV_APP, "app: run message loop");
  message_loop->Run();
  VLOG(LV_APP, "app: leave message loop");
  VLOG(LV_APP, "------- exit app -------");
  CefShutdown();
  message_loop.reset();
  if (ServerConf::GetInstance()->restart_requested()) {
    VLOG(LV_APP, "------- restart app -------");
    RestartApp(std::wstring());
  }
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR command_line, int) {
  velt::AtExitManager at_exit;
  setlocale(LC_ALL, "chs");
#ifdef TESSALY_TEST_HOOKS
  test_hooks::ApplyEnvironment();
#endif
  ::SetUnhandledExceptionFilter(&CrashExceptionFilter);
  ReadSwitches();
  // This runs before InitLog, so nothing it does is in the log.
  if (g_after_update) DeleteUpdateFilesAfterUpdate();
  InitLog();

  CefMainArgs args(instance);
  cef_enable_highdpi_support();
  CefRefPtr<CefCommandLine> engine_command_line = CefCommandLine::CreateCommandLine();
  engine_command_line->InitFromString(::GetCommandLineW());
  const orbanel_cef::ClientApp::ProcessType type =
      orbanel_cef::ClientApp::GetProcessType(engine_command_line);
  VLOG(LV_APP, "------- start app (%d)-------", static_cast<int>(type));
  VLOGW(LV_APP, L"------- lpCmdLine (%s)-------", command_line ? command_line : L"");

  // Only the browser process checks for a local update; when the check returns true, the process
  // exits with 1 before the engine starts.
  if (type == orbanel_cef::ClientApp::BrowserProcess && CheckLocalUpdate()) return 1;
  CefRefPtr<CefApp> app = MakeApp(type);
  // Sub-processes get a code of 0 or more from CefExecuteProcess and exit with it; the browser
  // process gets a negative value and continues.
  const int sub_process_result = CefExecuteProcess(args, app, nullptr);
  if (sub_process_result >= 0) return sub_process_result;

  // The hand-over is tried only in the browser process; when it succeeds, this start exits with 1
  // and never starts the engine.
  if (HandOverToRunningClientIfAny(command_line)) return 1;
  return RunBrowserProcess(args, app);
}
