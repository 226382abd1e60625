// PLACEHOLDERS, see the header.
#include "app/cef/handler/bridge_placeholders.h"

#include "base/log/log.h"

namespace bridge_placeholders {
namespace {

void Missing(const char* what) { VLOG(LV_APP, "[api]%s not in this build", what); }

}  // namespace

void ShowImage(const std::wstring&, const std::string&, const std::wstring&) {
  Missing("picture viewer");
}
void OpenNetworkTest() { Missing("settings window"); }
void ChatHelperSendMessage(const std::string&, bool) { Missing("chat helper"); }
// Without the VoIP SDK the client reports one capture device and succeeds, as a machine with
// a microphone would before the SDK answers.
int DetectAudioDevice() { return 1; }
int VoipInit() { return 0; }
int VoipLogin(const std::string&, const std::string&, const std::string&) { return 0; }
int VoipLogout() { return 0; }
int AcceptCall(const char* call_id) { return call_id ? 0 : -1; }
int ReleaseCall(const char* call_id) { return call_id ? 0 : -1; }
int SendDTMF(const char* call_id, char) { return call_id ? 0 : -1; }
void NotifyAudioDeviceResult(CefRefPtr<CefFrame>, bool) { Missing("microphone result"); }
void SaveUrlAs(CefRefPtr<CefBrowser>, const std::string&, const std::string&) { Missing("save as"); }
void CopyImageFromUrl(CefRefPtr<CefBrowser>, const std::string&) { Missing("copy picture"); }

}  // namespace bridge_placeholders
