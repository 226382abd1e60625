// The browser client's construction, life span of its browsers, and helpers for the rest of the
// program.
#include "app/cef/client_handler.h"

#include "app/cef/browser_window_util.h"

#include <vfw.h>

#include "app/cef/handler/bridge_handler.h"
#include "app/cef/handler/screenshot_flow.h"
#include "app/cef/handler/sender_check_handler.h"
#include "app/service/pemo_service.h"
#include "app/service/setting_service.h"
#include "app/utils/app_start.h"
#include "app/utils/server_conf.h"
#include "app/utils/server_defaults.h"
#include "app/window/hot_key_registry.h"
#include "app/window/hot_key_text.h"
#include "app/window/windows_manager.h"
#include "base/file/file_util.h"
#include "base/log/log.h"
#include "base/util/string_util.h"
#include "include/base/cef_bind.h"
#include "include/base/cef_logging.h"
#include "include/cef_app.h"
#include "include/wrapper/cef_closure_task.h"

namespace orbanel_cef {
namespace {

// Set by the constructor and cleared only by the destructor of that same instance, so a later
// ClientHandler replaces it and destroying the earlier one leaves the later one in place.
ClientHandler* g_instance = nullptr;

// Developer tools: Ctrl+F12 in hot-key-control form.
constexpr int kDevToolsHotKey = 635;

// Loads the same icon resource at the system's large and small icon sizes; with LR_SHARED the
// system owns the handles, so they are never destroyed here.
void SetProgramIcons(HWND window) {
  HMODULE module = velt::GetCurrentModuleHandle();
  HANDLE big = ::LoadImageW(module, MAKEINTRESOURCEW(5), IMAGE_ICON, ::GetSystemMetrics(SM_CXICON),
                            ::GetSystemMetrics(SM_CYICON), LR_SHARED);
  HANDLE small = ::LoadImageW(module, MAKEINTRESOURCEW(5), IMAGE_ICON,
                              ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                              LR_SHARED);
  ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

// A hidden multimedia window beside the main window. Some systems show a new MCI window whatever
// its style says, so it is hidden explicitly: the agent must never see a stray player bar.
HWND CreateSoundWindow(HWND parent) {
  // MCIWNDF_NOTIFYMODE makes the window report mode changes to |parent|; MCIWNDF_NOERRORDLG keeps
  // MCI errors from opening dialogs.
  HWND window = ::MCIWndCreateW(parent, velt::GetCurrentModuleHandle(),
                                WS_POPUP | MCIWNDF_NOTIFYMODE | MCIWNDF_NOERRORDLG, nullptr);
  if (window) ::ShowWindow(window, SW_HIDE);
  return window;
}

}  // namespace

// The state is reset even without a window. The window itself is not destroyed here;
// FinishLastBrowser sends it WM_CLOSE afterwards.
void SoundWindow::Close() {
  play_state = 0;
  file_name.clear();
  on_complete = nullptr;
  if (!window) return;
  // Stop and release the device before the window goes: a sound still playing would keep the
  // audio device (and the file) open until the process ends.
  ::SendMessageW(window, MCI_STOP, 0, 0);
  ::SendMessageW(window, MCI_CLOSE, 0, 0);
}

ClientHandler::ClientHandler() {
  g_instance = this;
  // Popups of these hosts (and the hosts under them) open inside the client.
  popup_hosts_ = ServerConf::GetInstance()->GetTrustedHosts();
  popup_hosts_.push_back(server_defaults::kBotServiceHost);
  popup_hosts_.push_back(server_defaults::kStudySiteHost);
}

ClientHandler::~ClientHandler() {
  if (g_instance == this) g_instance = nullptr;
}

ClientHandler* ClientHandler::GetInstance() { return g_instance; }

HWND ClientHandler::GetBrowserHwnd() {
  return main_browser ? main_browser->GetHost()->GetWindowHandle() : nullptr;
}

void ClientHandler::LoadURL(const std::string& url) {
  if (!main_browser) return;
  CefRefPtr<CefFrame> frame = main_browser->GetMainFrame();
  if (frame) frame->LoadURL(url);
}

void ClientHandler::LoadURL(const std::wstring& url) { LoadURL(velt::UTF16ToUTF8(url)); }

void ClientHandler::ClosePopupBrowsers(bool force_close) {
  // The bound task keeps a reference to this handler, so it stays alive until the task runs on the
  // UI thread.
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, base::Bind(&ClientHandler::ClosePopupBrowsers, this, force_close));
    return;
  }
  // Copied: a closing browser may leave the list while we walk it.
  std::list<CefRefPtr<CefBrowser>> browsers = other_browsers_;
  // With |force_close| false a page may still cancel its own close; with true it cannot.
  for (auto& browser : browsers) browser->GetHost()->CloseBrowser(force_close);
}

BeforeCloseCallbacks::Subscription ClientHandler::AddBeforeCloseCallback(
    BeforeCloseCallbacks::Callback callback) {
  return before_close_callbacks_.Add(std::move(callback));
}

// The first browser created becomes the main browser; every later one (popup, developer tools,
// chat helper) goes to other_browsers_. Icons are set on all of them.
void ClientHandler::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  HWND window = browser->GetHost()->GetWindowHandle();
  SetProgramIcons(window);
  if (main_browser)
    other_browsers_.push_back(browser);
  else
    StartProgramWithMainBrowser(browser, window);
  // When the window is already gone, no title is set and no router is made.
  if (!ShowTitleOrDomainWindow(window)) return;
  CreateRouterOnce();
}

void ClientHandler::StartProgramWithMainBrowser(CefRefPtr<CefBrowser> browser, HWND window) {
  main_browser = browser;
  InitAfterBrowserCreated();
  // The sound window is parented to the main browser's window, so it exists only once a main
  // browser does.
  sound_window_.window = CreateSoundWindow(window);
  PemoService::GetInstance()->RequestUploadHosts();
  SubclassMainWindow(window);
  RegisterMainWindowHotKeys(window);
}

void ClientHandler::SubclassMainWindow(HWND window) {
  WNDPROC old = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window, GWLP_WNDPROC));
  CHECK(old != NULL);
  // Saved so MainWindowProc can pass on the messages it does not handle; CHECK stops the process
  // if there is no procedure to save.
  saved_wnd_proc_ = old;
  ::SetLastError(ERROR_SUCCESS);
  LONG_PTR result = ::SetWindowLongPtrW(window, GWLP_WNDPROC,
                                        reinterpret_cast<LONG_PTR>(&ClientHandler::MainWindowProc));
  CHECK(result != 0 || GetLastError() == ERROR_SUCCESS);
}

void ClientHandler::RegisterMainWindowHotKeys(HWND window) {
  SettingService* settings = SettingService::GetInstance();
  settings->LoadSettings();
  // Clearing first lets a repeated call register again without hitting keys still registered from
  // before.
  HotKeyRegistry::UnregisterAll(window);
  HotKeyRegistry::Register(window, kDevToolsHotKey);
  // The screenshot key is registered only when "suppoert_hk_shot" is above 0; a failed
  // registration is only logged, with the key shown as text.
  if (settings->GetInt("suppoert_hk_shot") > 0) {
    const int code = settings->GetInt("hk_shot");
    if (!HotKeyRegistry::Register(window, code))
      VLOG(LV_APP, "Hotkey register error. %s", velt::UTF16ToUTF8(HotKeyToText(code)).c_str());
  }
}

bool ClientHandler::ShowTitleOrDomainWindow(HWND window) {
  // Without a domain the domain window is shown and true is returned, so the router is still
  // created.
  if (ServerConf::GetInstance()->domain().empty()) {
    WindowsManager::GetInstance()->ShowDomainWnd(false);
    return true;
  }
  if (!::IsWindow(window)) return false;
  // The chat helper's window keeps its own title and is not brought forward.
  if (!IsChatHelperWindow(window)) {
    const std::wstring host = velt::UTF8ToUTF16(ServerConf::GetInstance()->GetHost());
    ::SetWindowTextW(window, velt::StringPrintfW(L"CorvaneTessaly - %s", host.c_str()).c_str());
    BringWindowForward(window, true);
  }
  return true;
}

void ClientHandler::CreateRouterOnce() {
  // Made by the first browser that gets this far; every later browser uses the same router.
  if (message_router_) return;
  // The default configuration names the page functions window.cefQuery and window.cefQueryCancel,
  // matching the renderer side.
  message_router_ = CefMessageRouterBrowserSide::Create(CefMessageRouterConfig());
  SetScreenshotHost(DefaultScreenshotHost());
  router_handlers_.push_back(std::make_unique<SenderCheckHandler>());
  router_handlers_.push_back(std::make_unique<BridgeHandler>());
  // With false each handler is appended, so SenderCheckHandler is offered every query before
  // BridgeHandler, and the first to accept one ends the search.
  for (auto& handler : router_handlers_) message_router_->AddHandler(handler.get(), false);
}

void ClientHandler::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  if (!main_browser && other_browsers_.empty()) return;
  // Subscribers hear of the close while the browser is still tracked.
  before_close_callbacks_.Notify(browser->GetHost()->GetWindowHandle());
  if (message_router_) message_router_->OnBeforeClose(browser);
  for (auto it = other_browsers_.begin(); it != other_browsers_.end(); ++it) {
    if ((*it)->IsSame(browser)) {
      // Leaving the loop at once: the iterator is invalid after erase.
      other_browsers_.erase(it);
      break;
    }
  }
  // Closing the main browser force-closes every popup and the program's other windows; the program
  // ends only when the last of those browsers reports its close.
  if (main_browser && main_browser->IsSame(browser)) {
    main_browser = nullptr;
    ClosePopupBrowsers(true);
    WindowsManager::GetInstance()->CloseAllWindows();
  }
  if (main_browser) return;
  // For example, with a main browser and two popups: the main one closes and forces the popups
  // closed; the first popup's close leaves one entry, so nothing more happens; the second empties
  // the list and the program finishes.
  if (other_browsers_.empty()) FinishLastBrowser();
}

void ClientHandler::FinishLastBrowser() {
  // If the router was never made, router_handlers_ is empty, so the null router is never used.
  for (auto& handler : router_handlers_) message_router_->RemoveHandler(handler.get());
  router_handlers_.clear();
  message_router_ = nullptr;
  main_browser = nullptr;
  sound_window_.Close();
  // IsWindow also covers a window that was never created (null) or is already destroyed.
  if (::IsWindow(sound_window_.window)) ::SendMessageW(sound_window_.window, WM_CLOSE, 0, 0);
  sound_window_.window = nullptr;
  QuitCleanup();
  // Cleanup runs before the message loop is told to quit.
  CefQuitMessageLoop();
}

// For "p?a=1&b=22&c=3" and key "b": needle "b=" is found at 6, the value starts at 8, the next "&"
// is at 10, giving "22". With no "&" after it, the value runs to the end.
std::string GetUrlParam(const std::string& url, const std::string& key) {
  const std::string needle = key + "=";
  const size_t at = url.find(needle);
  // An empty key yields an empty result even though "=" alone might occur in |url|.
  if (key.empty() || at == std::string::npos) return std::string();
  const size_t begin = at + needle.size();
  const size_t end = url.find('&', begin);
  return url.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

}  // namespace orbanel_cef
