#ifndef APP_WINDOW_APP_SETTING_FORM_H_
#define APP_WINDOW_APP_SETTING_FORM_H_

#include <memory>
#include <string>
#include <vector>

#include "app/window/accelerator_key_group.h"
#include "app/window/window_ex.h"
#include "ui/control/label.h"
#include "ui/control/option.h"
#include "ui/control/rich_edit.h"

// The settings window: notices, the screenshot hot key, start with Windows, the proxy switch,
// the network test and a download speed test. Changes take effect only through "确定"; closing
// the window drops them. UI thread only; the speed reports arrive on the HTTP library's threads
// and only post.
class AppSettingForm : public WindowEx {
 public:
  // Ctrl+F12, the main window's developer-tools key.
  static constexpr int kDevToolsHotKey = 635;
  static constexpr int kMaxBubbleSecond = 9999;

  AppSettingForm() = default;
  ~AppSettingForm() override;

  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  std::wstring GetWindowClassName() const override { return L"AppSettingForm"; }
  void InitWindow() override;
  ui::Control* CreateControl(const std::wstring& name) override;
  std::wstring GetSkinFolder() override { return L"appsetting"; }
  std::wstring GetSkinFile() override { return L"appsetting.xml"; }
  std::wstring GetWindowId() const override { return L"AppSettingForm"; }

  bool OnEvent(ui::EventArgs* event);
  // Saves and closes; false (window stays) on a bad number of seconds or a hot-key conflict.
  bool Save();
  void SetNetworkTestState(int state);
  void StartNetworkTest();
  void StartSpeedTest();
  void OnSpeedTestResult(double bytes_per_second, bool average);

  AcceleratorkeyGroup* group(int id) const;

 private:
  // The seconds field's number is out of range while "自动消失" is chosen.
  bool SecondsOutOfRange();
  void UpdateTimeTip();
  void ShowConflict(AcceleratorkeyGroup* group);

  HWND main_window_ = nullptr;
  std::vector<std::unique_ptr<AcceleratorkeyGroup>> groups_;
  ui::RichEdit* auto_edit_ = nullptr;
  ui::Label* time_tip_ = nullptr;
  ui::Label* confirm_tip_ = nullptr;
  ui::Option* opautohidden_ = nullptr;
  ui::Option* opnohidden_ = nullptr;
  int speed_request_ = -1;
};

#endif  // APP_WINDOW_APP_SETTING_FORM_H_
