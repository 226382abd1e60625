#ifndef APP_CEF_HANDLER_BRIDGE_SERVICES_H_
#define APP_CEF_HANDLER_BRIDGE_SERVICES_H_

#include <windows.h>

#include <json/json.h>

#include <string>

#include "include/cef_frame.h"
#include "include/wrapper/cef_message_router.h"

namespace orbanel_cef {

// What the bridge's handlers do to the rest of the client: settings, the shell's windows, tray
// and notices, the picture tools, VoIP, the chat helper, feedback and navigation. The handlers
// decide; these operations act. The program uses ClientBridgeServices(); tests hand the handlers
// a recording double.
//
// Thread: the engine's UI thread.
class BridgeServices {
 public:
  virtual ~BridgeServices() = default;

  // Settings.
  virtual int GetSettingInt(const char* key) = 0;
  virtual bool GetSettingFlag(const char* key) = 0;
  virtual void SetIntAndSave(const char* key, int value) = 0;
  virtual int GetBubbleSecond() = 0;

  // Picture tools.
  virtual std::wstring GetUserResDir() = 0;
  virtual void ShowImage(const std::wstring& path, const std::string& id,
                         const std::wstring& url) = 0;
  // Holds |callback| as the screenshot query (a query held before is answered with a failure
  // first) and starts a capture.
  virtual void StartScreenshotForQuery(CefRefPtr<CefMessageRouterBrowserSide::Callback> callback) = 0;

  // New-message indication.
  virtual HWND GetForegroundWindow() = 0;
  virtual void PlayNewMessageSound() = 0;
  virtual void ShowNotice(const std::string& rurl, const Json::Value& params, int show_ms) = 0;
  virtual void FlashTaskbar(HWND window) = 0;
  // Sets the pending message and restarts the tray blinking.
  virtual void SetPendingMessage(const std::string& rurl) = 0;
  virtual void ClearPendingMessage() = 0;

  // Presence and connection.
  virtual void OnNetworkStatus(const std::string& status, const std::string& staff_name) = 0;
  virtual void SetTrayStatus(int status) = 0;
  virtual void CloseChatHelperWindow() = 0;
  virtual void CloseConnectionBox() = 0;
  virtual void CloseAllWindows() = 0;

  // Chat helper. The authority decides whether the settings window and the tray menu offer it.
  virtual void SetChatHelperAuthority(bool authority) = 0;
  virtual void ChatHelperSendMessage(const std::string& text, bool now) = 0;
  // Opens the chat helper 1000 ms from now unless "chatHelperOpen" says it is open.
  virtual void PostChatHelperAfterLogin() = 0;

  // The settings window's network test (the window opened or brought to the front).
  virtual void OpenNetworkTest() = 0;

  // VoIP.
  virtual int DetectAudioDevice() = 0;
  virtual int VoipInit() = 0;
  virtual int VoipLogin(const std::string& user, const std::string& password,
                        const std::string& key) = 0;
  virtual int VoipLogout() = 0;
  virtual int AcceptCall(const char* call_id) = 0;
  virtual int ReleaseCall(const char* call_id) = 0;
  virtual int SendDTMF(const char* call_id, char digit) = 0;
  virtual void NotifyAudioDeviceResult(CefRefPtr<CefFrame> frame, bool found) = 0;

  // Navigation and server configuration.
  virtual void LoadURL(const std::wstring& url) = 0;
  virtual std::wstring FailedPageUrl() = 0;
  virtual std::string CurrentDomain() = 0;
  virtual int PublishChannel() = 0;
  virtual int ClientVersion() = 0;

  // Starts packing and uploading the logs; false when no upload host is known yet or the
  // request's names are unsafe.
  virtual bool StartFeedback(const Json::Value& params) = 0;
};

// The program's services (process-wide, never freed).
BridgeServices& ClientBridgeServices();

}  // namespace orbanel_cef

#endif  // APP_CEF_HANDLER_BRIDGE_SERVICES_H_
