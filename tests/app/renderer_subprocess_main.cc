// The engine's sub-processes for the bridge test: the same choice of application object that the
// client's entry function makes, without the rest of the client.
#include <windows.h>

#include "app/cef/client_app_other.h"
#include "app/cef/client_app_renderer.h"
#include "base/util/at_exit.h"
#include "include/cef_app.h"

int wmain(int, wchar_t**) {
  velt::AtExitManager at_exit;
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromString(::GetCommandLineW());
  CefRefPtr<CefApp> app;
  switch (orbanel_cef::ClientApp::GetProcessType(command_line)) {
    case orbanel_cef::ClientApp::RendererProcess:
      app = new orbanel_cef::ClientAppRenderer();
      break;
    case orbanel_cef::ClientApp::OtherProcess:
      app = new orbanel_cef::ClientAppOther();
      break;
    default:
      return 2;  // only the engine starts this program
  }
  return CefExecuteProcess(CefMainArgs(::GetModuleHandleW(nullptr)), app, nullptr);
}
