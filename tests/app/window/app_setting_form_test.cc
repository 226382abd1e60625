// The settings window: what it shows, what "确定" saves (the settings document, the Run value,
// the hot keys), the seconds rule, a hot-key conflict and the speed test.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "app/app_test_util.h"
#include "app/service/setting_service.h"
#include "app/utils/registry_util.h"
#include "app/window/app_setting_form.h"
#include "app/window/auto_start.h"
#include "app/window/fake_main_browser.h"
#include "app/window/hot_key_registry.h"
#include "app/window/server_window_test_util.h"
#include "app/window/shell_test_util.h"
#include "app/window/windows_manager.h"
#include "base/file/file_util.h"
#include "ui/control/label.h"
#include "ui/core/box.h"

namespace {

using server_window_test::Server;
using shell_test::PumpFor;
using shell_test::PumpUntil;

// The user-data folder of the whole program: the settings service opens its database once.
app_test::ScopedLocalAppData* g_data = nullptr;

// Each test builds its own form on the shared user-data folder, starting from a fixed settings
// document and with no Run value.
class AppSettingFormTest : public ::testing::Test {
 protected:
  // Created once and never deleted, so the folder stays in place for the rest of the program, as
  // the settings database needs.
  static void SetUpTestSuite() { g_data = new app_test::ScopedLocalAppData(); }

  // The known start state: notices hide after 5 seconds, minimise to tray is on, and the
  // screenshot key is on with code 0x0641. The main window's hot keys are unregistered.
  void SetUp() override {
    ASSERT_TRUE(server_window_test::StartServerConf(""));
    shell_test::StartResources();
    shell_test::StartEngine();
    fake_main_browser::Reset();
    // With no Run value, the auto-start box opens unticked, as the first test expects.
    DeleteRegistryValue(kRunKey, kRunValueName);
    SettingService* settings = SettingService::GetInstance();
    settings->document["bubbleSet"] = "1";
    settings->document["bubbleSecond"] = "5";
    settings->document["minTray"] = 1;
    settings->document["suppoert_hk_shot"] = 1;
    settings->document["hk_shot"] = 0x0641;  // Ctrl+A
    HotKeyRegistry::UnregisterAll(fake_main_browser::host);
  }
  // The window goes first, then the hot keys and the Run value. The short pump lets the destroy
  // messages be handled before the next test.
  void TearDown() override {
    if (::IsWindow(hwnd_))
      ::DestroyWindow(hwnd_);
    HotKeyRegistry::UnregisterAll(fake_main_browser::host);
    DeleteRegistryValue(kRunKey, kRunValueName);
    PumpFor(30);
  }

  // The 200 ms pump lets the form load its values and lay out before any control is read.
  void Open() {
    form_ = new AppSettingForm();
    hwnd_ = form_->Create(nullptr, L"设置", WindowsManager::kShellWindowStyle, 0);
    ASSERT_NE(nullptr, hwnd_);
    form_->CenterWindow();
    ::ShowWindow(hwnd_, SW_SHOWNORMAL);
    PumpFor(200);
  }
  ui::Control* Find(const wchar_t* name) { return form_->FindControl(name); }
  // dynamic_cast gives null if the control is missing or of another type. Callers dereference the
  // result directly.
  ui::CheckBox* Check(const wchar_t* name) { return dynamic_cast<ui::CheckBox*>(Find(name)); }
  ui::RichEdit* Seconds() { return dynamic_cast<ui::RichEdit*>(Find(L"auto_edit")); }
  bool Closed() { return !::IsWindow(hwnd_); }
  // Counts only records for the main host window with this exact code, so a key registered twice
  // shows as 2.
  int MainHotKeys(WORD code) {
    int count = 0;
    for (const auto& record : HotKeyRegistry::Records())
      count += record.window == fake_main_browser::host && record.code == code;
    return count;
  }

  AppSettingForm* form_ = nullptr;
  HWND hwnd_ = nullptr;
};

TEST_F(AppSettingFormTest, ShowsTheSettingsAndRegistersTheHotKeys) {
  Open();
  EXPECT_TRUE(Check(L"chkmini")->IsSelected());
  EXPECT_FALSE(Check(L"chkautostart")->IsSelected());
  EXPECT_TRUE(Check(L"opautohidden")->IsSelected());
  EXPECT_EQ(L"5", Seconds()->GetText());
  EXPECT_TRUE(Check(L"chkshot")->IsSelected());
  // The screenshot group shows the saved code, and that code is registered once on the main
  // window, next to the dev-tools key.
  EXPECT_EQ(0x0641, form_->group(AcceleratorkeyGroup::kScreenshot)->hot_key->GetHotKey());
  EXPECT_EQ(1, MainHotKeys(0x0641));
  EXPECT_EQ(1, MainHotKeys(AppSettingForm::kDevToolsHotKey));
  EXPECT_FALSE(Find(L"time_tip")->IsVisible());
  EXPECT_FALSE(Find(L"confirm_tip")->IsVisible());
  // The network test's animation: the picture of the program's own skin folder, at its size.
  auto* panel = dynamic_cast<ui::Box*>(Find(L"gif_load_panel"));
  ASSERT_NE(nullptr, panel);
  ASSERT_EQ(3, panel->GetCount());
  EXPECT_EQ(velt::GetCurrentModuleDirectory() + L"themes\\default\\about\\loading.gif",
            panel->GetItemAt(1)->GetBkImageString());
  EXPECT_EQ(ui::kSizeAuto, panel->GetItemAt(1)->GetFixedWidth());
  EXPECT_EQ(ui::kSizeAuto, panel->GetItemAt(1)->GetFixedHeight());
  shell_test::SaveWindowScreenshot(L"app_setting_form", form_);
}

TEST_F(AppSettingFormTest, SaveWritesTheDocumentAndTheRunValue) {
  Open();
  Check(L"chkautostart")->SetSelected(true, false);
  Check(L"chkmini")->SetSelected(false, false);
  Check(L"chkvoice")->SetSelected(true, false);
  Seconds()->SetText(L"30");
  // The click is posted, so the form handles it during the pump. A successful save is seen as the
  // window closing.
  shell_test::PostClick(Find(L"btn_confirm"));
  ASSERT_TRUE(PumpUntil([&] { return Closed(); }, 5000));
  EXPECT_TRUE(IsAutoStartEnabled());
  // The Run value holds the program's path in double quotes.
  EXPECT_EQ(L"\"" + velt::GetCurrentModuleDirectory() + L"tessaly.exe\"", ExpectedAutoStartData());
  const Json::Value& doc = SettingService::GetInstance()->document;
  EXPECT_EQ(1, doc["autoLaunch"].asInt());
  EXPECT_EQ(0, doc["minTray"].asInt());
  EXPECT_EQ(1, doc["soundNotice"].asInt());
  EXPECT_EQ("1", doc["bubbleSet"].asString());
  EXPECT_EQ("30", doc["bubbleSecond"].asString());
  EXPECT_EQ(1, doc["suppoert_hk_shot"].asInt());
  EXPECT_EQ(1, MainHotKeys(AppSettingForm::kDevToolsHotKey));

  // Opened again: the box follows the Run value; unticked and saved, the value goes.
  Open();
  EXPECT_TRUE(Check(L"chkautostart")->IsSelected());
  Check(L"chkautostart")->SetSelected(false, false);
  shell_test::PostClick(Find(L"btn_confirm"));
  ASSERT_TRUE(PumpUntil([&] { return Closed(); }, 5000));
  EXPECT_FALSE(IsAutoStartEnabled());
  EXPECT_EQ(0, SettingService::GetInstance()->document["autoLaunch"].asInt());
}

// With auto-hide, 1 to 9999 is accepted. So is text with a leading blank or plus, or with trailing
// letters, and it is saved exactly as typed. 0, 10000, empty text, a minus or a leading letter are
// refused. With notices that stay, any text is saved.
TEST_F(AppSettingFormTest, SecondsOutsideTheRangeAreRefusedOnlyWhenNoticesHide) {
  const struct {
    const wchar_t* text;
    bool auto_hide;
    bool saved;
  } cases[] = {
      {L"0", true, false},     {L"10000", true, false}, {L"", true, false},
      {L"9999", true, true},   {L"1", true, true},      {L"0", false, true},
      {L"10000", false, true}, {L" 15", true, true},    {L"+15", true, true},
      {L"15s", true, true},    {L"-15", true, false},   {L"s15", true, false},
  };
  for (const auto& c : cases) {
    // The wide text is narrowed one character at a time, which holds for these ASCII cases.
    SCOPED_TRACE(std::string(c.text, c.text + wcslen(c.text)) + (c.auto_hide ? " auto" : " stay"));
    Open();
    Check(c.auto_hide ? L"opautohidden" : L"opnohidden")->SetSelected(true, true);
    Seconds()->SetText(c.text);
    PumpFor(50);
    // The range tip follows the text as soon as it changes, before Save is called.
    EXPECT_EQ(!c.saved, Find(L"time_tip")->IsVisible());
    EXPECT_EQ(c.saved, form_->Save());
    // A refusal is confirmed by the window still being open after 300 ms.
    EXPECT_EQ(c.saved, PumpUntil([&] { return Closed(); }, c.saved ? 5000 : 300));
    if (c.saved) {
      const Json::Value& doc = SettingService::GetInstance()->document;
      EXPECT_EQ(std::string(c.text, c.text + wcslen(c.text)), doc["bubbleSecond"].asString());
      EXPECT_EQ(c.auto_hide ? "1" : "0", doc["bubbleSet"].asString());
    } else {
      ::DestroyWindow(hwnd_);
      PumpFor(30);
    }
  }
}

TEST_F(AppSettingFormTest, AHotKeyConflictKeepsTheMainWindowsKeys) {
  // Another window holds Alt+Shift+Z.
  HWND other = fake_main_browser::MakeHostWindow() == fake_main_browser::host
                   ? ::CreateWindowExW(0, L"STATIC", L"other", WS_POPUP, 0, 0, 1, 1, nullptr,
                                       nullptr, nullptr, nullptr)
                   : nullptr;
  ASSERT_NE(nullptr, other);
  // The same key as the RegisterHotKey call below, in the hot-key control's format: HOTKEYF flags
  // in the high byte and the virtual key in the low byte, whereas RegisterHotKey takes MOD flags.
  const int taken = (HOTKEYF_ALT | HOTKEYF_SHIFT) << 8 | 'Z';
  ASSERT_TRUE(::RegisterHotKey(other, 7, MOD_ALT | MOD_SHIFT, 'Z'));
  Open();
  Seconds()->SetText(L"7");
  form_->group(AcceleratorkeyGroup::kScreenshot)->hot_key->SetHotKey(taken);
  // The failed save keeps the window open and the document untouched: bubbleSecond stays "5"
  // although "7" was typed.
  EXPECT_FALSE(form_->Save());
  PumpFor(100);
  EXPECT_FALSE(Closed());
  EXPECT_TRUE(Find(L"confirm_tip")->IsVisible());
  EXPECT_EQ("5", SettingService::GetInstance()->document["bubbleSecond"].asString());
  // The saved screenshot key and Ctrl+F12 are registered again.
  EXPECT_EQ(1, MainHotKeys(0x0641));
  EXPECT_EQ(1, MainHotKeys(AppSettingForm::kDevToolsHotKey));
  shell_test::SaveWindowScreenshot(L"app_setting_form_conflict", form_);
  // Unticking the key hides the conflict; saving then drops the screenshot key.
  Check(L"chkshot")->SetSelected(false, true);
  PumpFor(50);
  EXPECT_FALSE(Find(L"confirm_tip")->IsVisible());
  EXPECT_TRUE(form_->Save());
  EXPECT_EQ(0, SettingService::GetInstance()->document["suppoert_hk_shot"].asInt());
  EXPECT_EQ(0, MainHotKeys(0x0641));
  EXPECT_EQ(1, MainHotKeys(AppSettingForm::kDevToolsHotKey));
  ::UnregisterHotKey(other, 7);
  ::DestroyWindow(other);
}

TEST_F(AppSettingFormTest, SpeedTestShowsTheAverageAndDeletesItsFile) {
  // 600000 bytes at 300000 bytes per second take about two seconds, long enough to see the button
  // disabled.
  std::string body(600000, 'x');
  test_util::Answer slow{200, body, "application/octet-stream"};
  slow.bytes_per_second = 300000;
  Server().Add("/network_test_file", slow);
  const std::string url = Server().Url("/network_test_file");
  // The speed test downloads from the URL written in this file beside the program.
  ASSERT_TRUE(velt::WriteWholeFile(velt::GetCurrentModuleDirectory() + L"network_test", url) > 0);
  Open();
  shell_test::PostClick(Find(L"testspeed"));
  // The test first waits for the button to turn disabled, so the later wait for it to be enabled
  // cannot pass before the test has started.
  ASSERT_TRUE(PumpUntil([&] { return !Find(L"testspeed")->IsEnabled(); }, 3000));
  auto* result = dynamic_cast<ui::Label*>(Find(L"testspeedres"));
  ASSERT_TRUE(PumpUntil([&] { return Find(L"testspeed")->IsEnabled(); }, 20000));
  EXPECT_EQ(0u, result->GetText().find(L"平均速度:"));
  EXPECT_NE(std::wstring::npos, result->GetText().find(L" KB/s"));
  // 300000 bytes per second is about 293 KB/s; the figure is of that order.
  const double kb = std::wcstod(result->GetText().c_str() + 5, nullptr);
  EXPECT_GT(kb, 50);
  EXPECT_LT(kb, 5000);
  // The downloaded file is removed from the user-data folder after the test.
  EXPECT_TRUE(PumpUntil(
      [&] { return !app_test::FileExists(GetUserDataDir() + L"\\test_net_speed.ls"); }, 5000));
  shell_test::SaveWindowScreenshot(L"app_setting_form_speed", form_);
  ::DeleteFileW((velt::GetCurrentModuleDirectory() + L"network_test").c_str());
}

}  // namespace
