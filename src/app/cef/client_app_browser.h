#ifndef APP_CEF_CLIENT_APP_BROWSER_H_
#define APP_CEF_CLIENT_APP_BROWSER_H_

#include "app/cef/client_app.h"
#include "include/cef_browser_process_handler.h"

namespace orbanel_cef {

// The application object of the browser process: the client proper.
class ClientAppBrowser : public ClientApp, public CefBrowserProcessHandler {
 public:
  ClientAppBrowser() = default;

  CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override { return this; }

  void OnContextInitialized() override {}
  // Renderers start with the engine's own command line.
  void OnBeforeChildProcessLaunch(CefRefPtr<CefCommandLine> command_line) override {}
  void OnRenderProcessThreadCreated(CefRefPtr<CefListValue> extra_info) override {}
  CefRefPtr<CefPrintHandler> GetPrintHandler() override { return nullptr; }
  void OnScheduleMessagePumpWork(int64 delay_ms) override {}

 private:
  IMPLEMENT_REFCOUNTING(ClientAppBrowser);
};

}  // namespace orbanel_cef

#endif  // APP_CEF_CLIENT_APP_BROWSER_H_
