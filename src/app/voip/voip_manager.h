#ifndef APP_VOIP_VOIP_MANAGER_H_
#define APP_VOIP_VOIP_MANAGER_H_

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "app/voip/login_text_buffer.h"
#include "include/cef_frame.h"

class VoipPageHost;

// Telephone calls of the web application through the vendor's VoIP SDK (Telsdk.dll): the SDK's
// set-up, log-in and log-out, and accepting, releasing and dialling digits into calls. The SDK
// reports through callbacks on its own thread; each report becomes a call event that the page
// receives through window._nativeApi.notifyCallEvent, run on the UI thread.
//
// Threads: the operations run on the UI thread (the page's bridge requests); the SDK's callbacks
// run on the SDK's thread. The current call id is shared under a lock; the flags are atomic.
// One per process, never destroyed.
class VoipManager {
 public:
  static VoipManager* GetInstance();

  // 0 on success (also when already set up), else the SDK's error.
  int Init();
  // The SDK's result; 0 when not set up. Also forgets the log-in and wipes its texts.
  int UnInit();
  // The SDK's result; 0 without asking the SDK when logged in already (the page is told it is
  // connected). The outcome arrives later through the connection callback.
  int Login(const std::string& user, const std::string& password, const std::string& key);
  // The SDK's result; 0 when not set up or not logged in.
  int Logout();
  // Null |call_id| means the current call. -1 when there is no id; else the SDK's result.
  int AcceptCall(const char* call_id);
  int ReleaseCall(const char* call_id);
  int SendDTMF(const char* call_id, char digit);

  // The number of audio capture devices (logs the capture and playback devices).
  static int DetectAudioDevice();

  // Step 0 logged in: "connected"; 1 connecting: nothing; others: "reason" and logged out.
  void NotifyConnectState(int step, int rescode);

  // UI thread: runs |script| in |frame|, or without one in the main frame of the main browser.
  static void RunPageScript(const std::string& script, CefRefPtr<CefFrame> frame);

  // Callbacks of the SDK (its thread).
  void OnLogOut(int reason);
  void OnCallRecord(int reason, int event, const std::string& call_id, const std::string& caller,
                    const std::string& called);
  void OnIncomingCall(const std::string& call_id);
  // Sends |json| as a call event to the main frame (any thread).
  void SendCallEvent(const std::string& json);

  // The browser side in use: the test's when set, else the client's.
  VoipPageHost* host();

  std::string current_call_id();
  bool inited() const { return inited_; }
  bool logged_in() const { return logged_in_; }

  // Test seams: the browser side (UI thread and page), and the device count; null restores
  // the client's own. Set before the SDK is set up.
  void SetPageHostForTesting(VoipPageHost* host);
  static void SetAudioDeviceCounterForTesting(std::function<int()> counter);
  // True when no byte of the last log-in's password and key is left in memory.
  bool LoginSecretsWipedForTesting() const;

 private:
  VoipManager();
  void WipeLoginTexts();

  std::atomic<bool> inited_{false};
  std::atomic<bool> logged_in_{false};
  std::mutex call_id_lock_;
  std::string current_call_id_;
  // The texts of the last log-in record, owned here so they can be wiped.
  LoginTextBuffer user_;
  LoginTextBuffer password_;
  LoginTextBuffer key_;
  std::unique_ptr<VoipPageHost> client_host_;
  std::atomic<VoipPageHost*> test_host_{nullptr};
};

// Tells the page in |frame| whether a microphone was found: {"eventType": "Microphone.Ok" or
// "Microphone.NotFound", "msg": "", "rescode": 0}. UI thread.
void NotifyAudioDeviceResult(CefRefPtr<CefFrame> frame, bool found);

#endif  // APP_VOIP_VOIP_MANAGER_H_
