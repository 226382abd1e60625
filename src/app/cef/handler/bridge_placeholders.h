#ifndef APP_CEF_HANDLER_BRIDGE_PLACEHOLDERS_H_
#define APP_CEF_HANDLER_BRIDGE_PLACEHOLDERS_H_

// PLACEHOLDERS for the windows and services the bridge calls that other work brings: the picture
// viewer, the settings window's network test, VoIP, the chat helper's
// messages and save-as. Each logs that it is not in this
// build and does nothing; the merge of the real piece replaces its body here with the real call.

#include <string>

#include "include/cef_browser.h"
#include "include/cef_frame.h"

namespace bridge_placeholders {

void ShowImage(const std::wstring& path, const std::string& id, const std::wstring& url);
void OpenNetworkTest();
void ChatHelperSendMessage(const std::string& text, bool now);
int DetectAudioDevice();
int VoipInit();
int VoipLogin(const std::string& user, const std::string& password, const std::string& key);
int VoipLogout();
int AcceptCall(const char* call_id);
int ReleaseCall(const char* call_id);
int SendDTMF(const char* call_id, char digit);
void NotifyAudioDeviceResult(CefRefPtr<CefFrame> frame, bool found);
// The save-as service: the save dialog and download of |url|, and a picture to the clipboard.
void SaveUrlAs(CefRefPtr<CefBrowser> browser, const std::string& url, const std::string& name);
void CopyImageFromUrl(CefRefPtr<CefBrowser> browser, const std::string& url);

}  // namespace bridge_placeholders

#endif  // APP_CEF_HANDLER_BRIDGE_PLACEHOLDERS_H_
