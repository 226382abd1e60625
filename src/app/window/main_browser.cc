/*
 * Reaches the main browser through the ClientHandler singleton. A missing handler counts as a
 * missing browser, so each function gives null or does nothing.
 */
#include "app/window/main_browser.h"

#include "app/cef/client_handler.h"

namespace main_browser {
namespace {

CefRefPtr<CefBrowser> MainBrowser() {
  orbanel_cef::ClientHandler* handler = orbanel_cef::ClientHandler::GetInstance();
  return handler != nullptr ? handler->main_browser : nullptr;
}

}  // namespace

bool Exists() { return MainBrowser() != nullptr; }

HWND GetHostWindow() {
  orbanel_cef::ClientHandler* handler = orbanel_cef::ClientHandler::GetInstance();
  return handler != nullptr ? handler->GetBrowserHwnd() : nullptr;
}

void RunScript(const std::string& script, const std::string& url) {
  CefRefPtr<CefBrowser> browser = MainBrowser();
  if (browser == nullptr)
    return;
  CefRefPtr<CefFrame> frame = browser->GetMainFrame();
  // An empty url makes the script report the frame's current address as its source.
  const CefString script_url = url.empty() ? frame->GetURL() : CefString(url);
  frame->ExecuteJavaScript(script, script_url, 0);
}

}  // namespace main_browser
