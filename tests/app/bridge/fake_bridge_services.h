/*
 * Test doubles for the bridge: a callback that counts what the page was told, and a services
 * object that logs each call as one "name arg,arg" string and returns answers set in its public
 * fields. Tests set the fields, clear calls, offer a query and then look up exact strings with
 * Called. A few methods keep state instead of logging: SetChatHelperAuthority sets
 * chat_helper_authority, ShowImage also keeps the path, and StartScreenshotForQuery holds its
 * callback so the query stays unanswered. The VoIP call methods log "(current)" and return -1 when
 * given no id.
 */
#ifndef TESTS_APP_BRIDGE_FAKE_BRIDGE_SERVICES_H_
#define TESTS_APP_BRIDGE_FAKE_BRIDGE_SERVICES_H_

#include <map>
#include <string>
#include <vector>

#include "app/cef/handler/bridge_services.h"
#include "include/cef_base.h"

namespace bridge_test {

// Records what the page saw of one query.
class RecordingCallback : public CefMessageRouterBrowserSide::Callback {
 public:
  // Every answer adds one to answers, so a test can tell no answer, one answer and a double answer
  // apart; success and text keep only the last one.
  void Success(const CefString& response) override {
    ++answers;
    success = true;
    text = response.ToString();
  }
  // A failure also overwrites text with the message, and code keeps the number the page gets, such
  // as -1 or -7.
  void Failure(int error_code, const CefString& error_message) override {
    ++answers;
    success = false;
    code = error_code;
    text = error_message.ToString();
  }
  int answers = 0;
  bool success = false;
  int code = 0;
  std::string text;

 private:
  // CEF reference counting, so the callback lives as long as a CefRefPtr holds it.
  IMPLEMENT_REFCOUNTING(RecordingCallback);
};

// The client's services as a log of calls ("name arg,arg") and a few set answers.
class FakeBridgeServices : public orbanel_cef::BridgeServices {
 public:
  std::vector<std::string> calls;
  // Missing keys read as 0, because map operator[] inserts a zero value.
  std::map<std::string, int> settings;
  HWND foreground = nullptr;
  int audio_devices = 1;
  int voip_result = 0;
  int publish_channel = 1;
  bool feedback_started = true;
  std::wstring failed_page = L"https://acme.tessaly.example/failed";
  std::string domain = "https://acme.tessaly.example";
  // Keeping the callback here leaves the screenshot query unanswered, which Offer reports as kept.
  orbanel_cef::QueryCallback held_screenshot;

  void Record(const std::string& call) { calls.push_back(call); }
  // Compares whole strings, so "pending " with an empty rurl differs from "pending /chat/42".
  bool Called(const std::string& call) const {
    for (const std::string& c : calls)
      if (c == call) return true;
    return false;
  }

  int GetSettingInt(const char* key) override { return settings[key]; }
  bool GetSettingFlag(const char* key) override { return settings[key] != 0; }
  void SetIntAndSave(const char* key, int value) override {
    settings[key] = value;
    Record(std::string("save ") + key + "=" + std::to_string(value));
  }
  // Seconds; the notify test expects the notice with 20000.
  int GetBubbleSecond() override { return 20; }
  std::wstring GetUserResDir() override { return L"C:\\data\\res\\"; }
  void ShowImage(const std::wstring& path, const std::string& id, const std::wstring&) override {
    Record("image " + id);
    image_path = path;
  }
  void StartScreenshotForQuery(orbanel_cef::QueryCallback callback) override {
    held_screenshot = callback;
    Record("screenshot");
  }
  HWND GetForegroundWindow() override { return foreground; }
  void PlayNewMessageSound() override { Record("sound"); }
  void ShowNotice(const std::string& rurl, const Json::Value&, int ms) override {
    Record("notice " + rurl + " " + std::to_string(ms));
  }
  void FlashTaskbar(HWND) override { Record("flash"); }
  void SetPendingMessage(const std::string& rurl) override { Record("pending " + rurl); }
  void ClearPendingMessage() override { Record("clear pending"); }
  void OnNetworkStatus(const std::string& status, const std::string& name) override {
    Record("network " + status + "," + name);
  }
  void SetTrayStatus(int status) override { Record("tray " + std::to_string(status)); }
  void CloseChatHelperWindow() override { Record("close chat helper"); }
  void CloseConnectionBox() override { Record("close connection box"); }
  void CloseAllWindows() override { Record("close all"); }
  void ChatHelperSendMessage(const std::string& text, bool now) override {
    Record("chat send " + text + "," + (now ? "1" : "0"));
  }
  void SetChatHelperAuthority(bool authority) override { chat_helper_authority = authority; }
  void PostChatHelperAfterLogin() override { Record("chat helper after login"); }
  void OpenNetworkTest() override { Record("network test"); }
  int DetectAudioDevice() override { return audio_devices; }
  int VoipInit() override { return 0; }
  int VoipLogin(const std::string& user, const std::string& pwd, const std::string& key) override {
    Record("voip login " + user + "," + pwd + "," + key);
    return voip_result;
  }
  int VoipLogout() override {
    Record("voip logout");
    return voip_result;
  }
  // Without an id the call logs "(current)" and fails with -1; hangUpCall with no callID gets
  // fail:-1 this way.
  int AcceptCall(const char* id) override {
    Record(std::string("accept ") + (id ? id : "(current)"));
    return id ? voip_result : -1;
  }
  int ReleaseCall(const char* id) override {
    Record(std::string("hangup ") + (id ? id : "(current)"));
    return id ? voip_result : -1;
  }
  // std::to_string takes the char as an integer, so digit '5' logs as 53 and an empty digit string
  // arrives as 0.
  int SendDTMF(const char* id, char digit) override {
    Record(std::string("digit ") + (id ? id : "(current)") + "," + std::to_string(digit));
    return id ? voip_result : -1;
  }
  void NotifyAudioDeviceResult(CefRefPtr<CefFrame>, bool found) override {
    Record(std::string("mic ") + (found ? "ok" : "not found"));
  }
  // Copies each wide character into one char, which keeps the ASCII addresses the tests compare.
  void LoadURL(const std::wstring& url) override {
    Record("load " + std::string(url.begin(), url.end()));
  }
  std::wstring FailedPageUrl() override { return failed_page; }
  std::string CurrentDomain() override { return domain; }
  int PublishChannel() override { return publish_channel; }
  int ClientVersion() override { return 24; }
  // Logs the f name whatever is returned; feedback_started false makes the feedback query
  // declined.
  bool StartFeedback(const Json::Value& params) override {
    Record("feedback " + params["f"].asString());
    return feedback_started;
  }

  std::wstring image_path;
  bool chat_helper_authority = false;
};

}  // namespace bridge_test

#endif  // TESTS_APP_BRIDGE_FAKE_BRIDGE_SERVICES_H_
