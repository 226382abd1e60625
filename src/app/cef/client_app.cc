/*
 * Behaviour shared by every process's application object: classifying the process from its command
 * line, adding the browser process's engine switches, and registering the custom schemes.
 */
#include "app/cef/client_app.h"

#include "app/service/setting_service.h"

namespace orbanel_cef {

namespace {

// The same options are used in every process, so all processes agree on how both schemes are
// treated.
constexpr int kSchemeOptions = CEF_SCHEME_OPTION_SECURE | CEF_SCHEME_OPTION_CORS_ENABLED;

}  // namespace

ClientApp::ProcessType ClientApp::GetProcessType(CefRefPtr<CefCommandLine> command_line) {
  if (!command_line->HasSwitch(L"type"))
    return BrowserProcess;
  if (command_line->GetSwitchValue(L"type") == L"renderer")
    return RendererProcess;
  return OtherProcess;
}

void ClientApp::OnBeforeCommandLineProcessing(const CefString& process_type,
                                              CefRefPtr<CefCommandLine> command_line) {
  if (!process_type.empty())
    return;
  command_line->AppendSwitch(L"disable-gpu");
  command_line->AppendSwitch(L"disable-gpu-compositing");
  command_line->AppendSwitch(L"enable-media-stream");
  command_line->AppendSwitch(L"disable-direct-write");
  // Only a "useProxy" value of 1 or more keeps proxy use; 0 or anything lower appends
  // no-proxy-server.
  if (SettingService::GetInstance()->GetInt("useProxy") < 1)
    command_line->AppendSwitch(L"no-proxy-server");
}

void ClientApp::OnRegisterCustomSchemes(CefRawPtr<CefSchemeRegistrar> registrar) {
  // No handler serves "orbanel"; registering it gives such addresses the secure treatment.
  registrar->AddCustomScheme(L"orbanel", kSchemeOptions);
  registrar->AddCustomScheme(L"file", kSchemeOptions);
}

}  // namespace orbanel_cef
