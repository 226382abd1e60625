#ifndef APP_SERVICE_SETTING_SERVICE_H_
#define APP_SERVICE_SETTING_SERVICE_H_

#include <json/json.h>

#include <atomic>
#include <functional>
#include <map>
#include <string>

#include "app/utils/network_util.h"

class SettingsDb;

// The user's settings: one JSON object (the settings document) kept in memory and stored in
// the settings database. A key that is missing, null or of a type its readers cannot use takes
// its default when the document is loaded; defaults reach the database with the next save. The
// keys and their defaults are listed once, in the table of setting_service.cc.
//
// When the stored row could not be read at load (the database locked past its busy time-out),
// the document holds defaults and is not saved over the row: the next save reads the row again
// and keeps the stored values of every key not changed since the load.
//
// Used on the UI thread only, except the network-test counter.
class SettingService {
 public:
  // The process's service, made on first use (which opens the database) and never destroyed.
  static SettingService* GetInstance();

  // A service over |db| (already opened, or not: then every load and save fails).
  explicit SettingService(SettingsDb* db);
  SettingService(const SettingService&) = delete;
  SettingService& operator=(const SettingService&) = delete;

  // Loads the document once; later calls do nothing.
  void LoadSettings();

  // Saves the document as it is now (after reading the stored row again when the load could
  // not read it; false when it still cannot).
  bool Save();

  // Sets |key| to |value| and saves; the save's result.
  bool SetIntAndSave(const char* key, int value);

  // Readers that fall back to the key's default when the value has another type.
  int GetInt(const char* key) const;
  bool GetBool(const char* key) const;
  std::string GetString(const char* key) const;

  // "minTray" > 0.
  bool IsMinimizeToTray() const;
  // "bubbleSet" is "1".
  bool IsBubbleSetOn() const;
  // The leading number of "bubbleSecond"; 0 when it starts with no digit.
  int GetBubbleSecond() const;
  // "hk_shot" in the form of a WM_HOTKEY lParam.
  int GetScreenshotHotKey() const;

  Json::Value document;

  // Starts the network test (ping, tracert and an HTTP download of the site) unless it runs.
  // True when it runs (already or now). UI thread.
  bool StartNetworkTest();

  // The end of one test, from the file thread or the HTTP library's thread. After the last one,
  // OnNetworkTestsFinished runs on the UI thread.
  void OnNetworkTestDone(orbanel_util::NetworkTestType type, int result,
                         const orbanel_util::NetworkTestParams& params);

  // All tests are over (UI thread): tells the listener, and with the desktop flag copies the
  // ping and tracert outputs (moved) and the client log to the desktop.
  void OnNetworkTestsFinished(const orbanel_util::NetworkTestParams& params);

  // Network test. The state, the desktop flag and the listener belong to the UI thread; the
  // counters are read and written from the test threads. The started count is fixed before any
  // test starts.
  enum class NetworkTestState {
    kIdle = 0,
    kRunning = 1,
    kFinished = 2,  // results written to the desktop
  };
  NetworkTestState network_test_state = NetworkTestState::kIdle;
  bool network_test_to_desktop = false;
  std::atomic<int> network_tests_started{0};
  std::atomic<int> network_tests_finished{0};
  // Called on the UI thread when a network test is over (the settings window shows it).
  std::function<void()> network_test_finished_listener;

  // Load-error handling of the browser host: the page it gave up on, and errors per page.
  std::wstring failed_page_url;
  std::map<std::wstring, int> load_retry_counts;

 private:
  // Reads the stored row again after an unreadable load and lays the changes made since the
  // load over it. False while the row still cannot be read.
  bool MergeStoredRow();

  SettingsDb* db_;
  bool loaded_ = false;
  // The document as the failed load left it (all defaults): what changed since is the user's.
  Json::Value loaded_document_;
};

// Converts a hot-key-control code (low byte the virtual key; 0x100 Shift, 0x200 Ctrl,
// 0x400 Alt) into a WM_HOTKEY lParam (low word MOD_ALT 1 | MOD_CONTROL 2 | MOD_SHIFT 4, high
// word the virtual key). 1345 (Shift+Alt+A) gives 0x00410005.
int HotKeyCodeToHotKeyParam(int code);

#endif  // APP_SERVICE_SETTING_SERVICE_H_
