// The program's side of the bridge: the handlers' actions on the real client.
#include <windows.h>
#include <mmsystem.h>

#include "app/cef/client_handler.h"
#include "app/cef/handler/bridge_services.h"
#include "app/cef/handler/screenshot_flow.h"
#include "app/service/chat_helper.h"
#include "app/service/setting_service.h"
#include "app/utils/app_util.h"
#include "app/utils/feedback_upload.h"
#include "app/utils/program_path.h"
#include "app/utils/server_conf.h"
#include "app/voip/voip_manager.h"
#include "app/window/app_setting_form.h"
#include "app/window/open_window.h"
#include "app/window/tray_chat_item.h"
#include "app/window/tray_icon.h"
#include "app/window/tray_menu.h"
#include "app/window/windows_manager.h"
#include "include/base/cef_bind.h"
#include "include/wrapper/cef_closure_task.h"
#include "uikit/image_view/image_view_manager.h"

namespace orbanel_cef {
namespace {

// 1000 ms after a login with the chat-helper authority. "chatHelperOpen" is false while the
// assistant is shown; a flag left false (by an earlier run, say) is set right by the assistant's
// toggle, the one the tray menu uses too.
void ChatHelperAfterLogin() {
  // The flag is read when the delayed task runs, one second after the login, not when the login
  // arrives.
  if (!SettingService::GetInstance()->GetBool("chatHelperOpen"))
    tray_chat_item::Toggle();
}

// The settings window, brought to the front when open, else opened; then its network test.
void OpenSettingsNetworkTest() {
  // ShowSingleWindow raises the open settings window or builds one with the factory. The lookup
  // afterwards finds whichever it was; if none is found, the test is not started.
  ShowSingleWindow(L"AppSettingForm", L"设置", []() -> WindowEx* { return new AppSettingForm(); });
  if (AppSettingForm* form = FindOpenWindow<AppSettingForm>(L"AppSettingForm"))
    form->StartNetworkTest();
}

// Each override forwards to the client's singletons and keeps no state of its own, so the one
// static instance serves every handler.
class ClientServices : public BridgeServices {
 public:
  int GetSettingInt(const char* key) override { return SettingService::GetInstance()->GetInt(key); }
  bool GetSettingFlag(const char* key) override {
    return SettingService::GetInstance()->GetBool(key);
  }
  void SetIntAndSave(const char* key, int value) override {
    SettingService::GetInstance()->SetIntAndSave(key, value);
  }
  int GetBubbleSecond() override { return SettingService::GetInstance()->GetBubbleSecond(); }

  // The :: reaches the global function; unqualified, the name would resolve to this member and
  // call itself.
  std::wstring GetUserResDir() override { return ::GetUserResDir(); }
  void ShowImage(const std::wstring& path, const std::string& id,
                 const std::wstring& url) override {
    ImageViewManager::GetInstance()->ShowImage(path, id, url, true, false);
  }
  // The query is held first and the capture started second. StartScreenshot takes no callback, so
  // the page's query is tied to the capture only through the hold.
  void StartScreenshotForQuery(QueryCallback callback) override {
    HoldScreenshotQuery(callback);
    StartScreenshot();
  }

  // As with GetUserResDir, :: selects the Win32 function rather than this member.
  HWND GetForegroundWindow() override { return ::GetForegroundWindow(); }
  void PlayNewMessageSound() override {
    // The file holds WAVE data despite its name.
    const std::wstring file = ProgramPath(L"res\\new_msg_come.mp3");
    ::PlaySoundW(file.c_str(), nullptr, SND_FILENAME | SND_ASYNC);
  }
  void ShowNotice(const std::string& rurl, const Json::Value& params, int show_ms) override {
    WindowsManager::GetInstance()->ShowNotice(rurl, params, show_ms);
  }
  // A null window, as from a query whose browser had no host, does nothing. FLASHW_TRAY flashes
  // only the taskbar button, and FLASHW_TIMERNOFG keeps it flashing until the window comes to the
  // foreground.
  void FlashTaskbar(HWND window) override {
    if (!window) return;
    FLASHWINFO info = {sizeof(info), window, FLASHW_TRAY | FLASHW_TIMERNOFG, 0xFFFFFFFF, 0};
    ::FlashWindowEx(&info);
  }
  // Records the message and starts the tray blink together; ClearPendingMessage below calls only
  // the window manager.
  void SetPendingMessage(const std::string& rurl) override {
    WindowsManager::GetInstance()->SetPendingMessage(rurl);
    TrayIcon::GetInstance()->StartBlink();
  }
  void ClearPendingMessage() override { WindowsManager::GetInstance()->ClearPendingMessage(); }

  void OnNetworkStatus(const std::string& status, const std::string& staff_name) override {
    WindowsManager::GetInstance()->OnNetworkStatus(status, staff_name);
  }
  // Stores the status on the tray icon before setting the icon again.
  void SetTrayStatus(int status) override {
    TrayIcon* tray = TrayIcon::GetInstance();
    tray->set_status(status);
    tray->SetIcon(0);
  }
  void CloseChatHelperWindow() override {
    // Posts WM_CLOSE, so this returns at once and the assistant closes later through its own
    // message loop. When no assistant window is found, nothing happens.
    if (HWND window = orbanel_service::ChatHelper::FindAssistantWindow())
      ::PostMessageW(window, WM_CLOSE, 0, 0);
  }
  void CloseConnectionBox() override {
    // Acts only when the window manager has a MsgForm window open.
    if (ui::WindowImplBase* box = WindowsManager::GetInstance()->GetWindow(L"MsgForm", L"MsgForm"))
      box->Close(1);
  }
  void CloseAllWindows() override { WindowsManager::GetInstance()->CloseAllWindows(); }

  void ChatHelperSendMessage(const std::string& text, bool now) override {
    orbanel_service::ChatHelper::GetInstance()->SendMessage(text, now);
  }
  void SetChatHelperAuthority(bool authority) override {
    tray_chat_item::SetAvailable(authority);
  }
  void PostChatHelperAfterLogin() override {
    // Schedules ChatHelperAfterLogin on the UI thread 1000 ms from now, without blocking the
    // current query.
    CefPostDelayedTask(TID_UI, base::Bind(&ChatHelperAfterLogin), 1000);
  }
  void OpenNetworkTest() override { OpenSettingsNetworkTest(); }

  // A static VoipManager call, unlike the other VoIP operations, which go through its instance.
  int DetectAudioDevice() override { return VoipManager::DetectAudioDevice(); }
  int VoipInit() override { return VoipManager::GetInstance()->Init(); }
  int VoipLogin(const std::string& user, const std::string& password,
                const std::string& key) override {
    return VoipManager::GetInstance()->Login(user, password, key);
  }
  int VoipLogout() override { return VoipManager::GetInstance()->Logout(); }
  int AcceptCall(const char* call_id) override {
    return VoipManager::GetInstance()->AcceptCall(call_id);
  }
  int ReleaseCall(const char* call_id) override {
    return VoipManager::GetInstance()->ReleaseCall(call_id);
  }
  int SendDTMF(const char* call_id, char digit) override {
    return VoipManager::GetInstance()->SendDTMF(call_id, digit);
  }
  // As with GetUserResDir, :: selects the global function rather than this member.
  void NotifyAudioDeviceResult(CefRefPtr<CefFrame> frame, bool found) override {
    ::NotifyAudioDeviceResult(frame, found);
  }

  void LoadURL(const std::wstring& url) override {
    // Without a ClientHandler instance, the navigation is dropped.
    if (ClientHandler* client = ClientHandler::GetInstance()) client->LoadURL(url);
  }
  std::wstring FailedPageUrl() override { return SettingService::GetInstance()->failed_page_url; }
  // Returns whatever GetCorpCode writes into a fresh string.
  std::string CurrentDomain() override {
    std::string domain;
    ServerConf::GetInstance()->GetCorpCode(domain, false);
    return domain;
  }
  int PublishChannel() override { return ServerConf::GetInstance()->GetPublishChannel(); }
  int ClientVersion() override { return ServerConf::GetInstance()->GetClientVersion(); }

  // As with GetUserResDir, :: selects the global function rather than this member.
  bool StartFeedback(const Json::Value& params) override { return ::StartFeedback(params); }
};

}  // namespace

// A function-local static, built on the first call and shared by every handler made with the
// default constructor.
BridgeServices& ClientBridgeServices() {
  static ClientServices services;
  return services;
}

}  // namespace orbanel_cef
