#ifndef APP_CEF_CLIENT_APP_H_
#define APP_CEF_CLIENT_APP_H_

#include "include/cef_app.h"

namespace orbanel_cef {

// Base of the application objects: one executable serves the browser process, the renderers
// and the engine's other processes, and each process hands the engine the object of its type.
class ClientApp : public CefApp {
 public:
  enum ProcessType {
    BrowserProcess = 0,
    RendererProcess = 1,
    OtherProcess = 3,
  };

  ClientApp() = default;
  ClientApp(const ClientApp&) = delete;
  ClientApp& operator=(const ClientApp&) = delete;

  // From the switch "type": none is the browser, exactly "renderer" a renderer, anything else
  // (GPU, utility ...) another process.
  static ProcessType GetProcessType(CefRefPtr<CefCommandLine> command_line);

  // Adds the browser process's engine switches; sub-processes add nothing.
  void OnBeforeCommandLineProcessing(const CefString& process_type,
                                     CefRefPtr<CefCommandLine> command_line) override;

  // "orbanel" and "file", secure and CORS-enabled, in every process.
  void OnRegisterCustomSchemes(CefRawPtr<CefSchemeRegistrar> registrar) override;
};

}  // namespace orbanel_cef

#endif  // APP_CEF_CLIENT_APP_H_
