// Small policies between the page and the desktop: the new-message indication ends when the agent
// looks at its chat, Escape leaves the page's full screen, the leave-page question is never
// shown, and test builds log the page's console.
#include "app/cef/client_handler.h"

#include "app/utils/server_conf.h"
#include "app/window/windows_manager.h"
#include "base/log/log.h"

namespace orbanel_cef {
namespace {

// Virtual-key code that OnPreKeyEvent compares against to end the page's full screen.
constexpr int kEscapeKey = 27;

bool MainFrameShowsPendingMessage(CefRefPtr<CefBrowser> browser) {
  const std::string& pending = WindowsManager::GetInstance()->pending_message_id;
  // The empty check is needed because finding an empty string succeeds at position 0, which would
  // match every address.
  return !pending.empty() &&
         browser->GetMainFrame()->GetURL().ToString().find(pending) != std::string::npos;
}

}  // namespace

void ClientHandler::OnAddressChange(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                    const CefString& url) {
  // Address changes in a window the user is not looking at do not count as the message being seen.
  if (browser->GetHost()->GetWindowHandle() != ::GetForegroundWindow()) return;
  // Only the main browser's main frame counts; popups and subframes are ignored.
  if (!main_browser || !main_browser->IsSame(browser) || !frame->IsMain()) return;
  if (MainFrameShowsPendingMessage(browser)) WindowsManager::GetInstance()->ClearPendingMessage();
}

void ClientHandler::OnFullscreenModeChange(CefRefPtr<CefBrowser> browser, bool fullscreen) {
  // OnBeforeContextMenu reads this flag to leave out the back, forward and refresh items while in
  // full screen.
  is_fullscreen = fullscreen;
}

bool ClientHandler::OnConsoleMessage(CefRefPtr<CefBrowser> browser, cef_log_severity_t level,
                                     const CefString& message, const CefString& source, int line) {
  if (ServerConf::GetInstance()->GetPublishChannel() != 1) {
    VLOG(LV_WAR, "Console msg(%d) - msg : %s - src : %s", line, message.ToString().c_str(),
         source.ToString().c_str());
  }
  // Returning false leaves the engine's normal console handling in place whether or not the
  // message was logged.
  return false;
}

bool ClientHandler::OnSetFocus(CefRefPtr<CefBrowser> browser, FocusSource source) {
  // Only focus given by the system, such as activating the window, clears the indication; focus
  // moved by the page does not.
  if (source == FOCUS_SOURCE_SYSTEM && MainFrameShowsPendingMessage(browser))
    WindowsManager::GetInstance()->ClearPendingMessage();
  return false;
}

bool ClientHandler::OnPreKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event,
                                  CefEventHandle os_event, bool* is_keyboard_shortcut) {
  // Only the raw key-down is used, so one press runs the script once; returning false still passes
  // Escape to the page.
  if (event.type == KEYEVENT_RAWKEYDOWN && event.windows_key_code == kEscapeKey && main_browser) {
    CefRefPtr<CefFrame> frame = main_browser->GetMainFrame();
    frame->ExecuteJavaScript("{document.webkitExitFullscreen()}", frame->GetURL(), 0);
  }
  return false;
}

bool ClientHandler::OnBeforeUnloadDialog(CefRefPtr<CefBrowser> browser,
                                         const CefString& message_text, bool is_reload,
                                         CefRefPtr<CefJSDialogCallback> callback) {
  // On the worksheet creation page, the window is restored and brought to the front before
  // leaving.
  if (browser->GetMainFrame()->GetURL().ToString().find("/worksheet/create/") !=
      std::string::npos) {
    HWND window = browser->GetHost()->GetWindowHandle();
    if (::IsWindow(window)) {
      ::ShowWindow(window, SW_SHOWNORMAL);
      ::SetForegroundWindow(window);
    }
  }
  // The leave is accepted without any dialog, and returning true tells the engine the dialog was
  // handled.
  callback->Continue(true, CefString());
  return true;
}

}  // namespace orbanel_cef
