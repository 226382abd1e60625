/*
 * Runs the settings window. InitWindow loads the stored values from SettingService into the
 * controls and builds the hot-key groups, and OnEvent reacts to clicks and option changes. Save
 * copies the controls into a copy of the settings document, registers the screenshot hot key with
 * the main browser's host window, and writes the document only when that succeeds. The network and
 * speed tests report back by looking the window up by its id, so a result is shown only if such a
 * window is open. speed_request_ holds the pending speed request, or -1 when there is none, and
 * the destructor removes it.
 */
#include "app/window/app_setting_form.h"

#include "app/service/http_request.h"
#include "app/service/setting_service.h"
#include "app/utils/app_util.h"
#include "app/utils/http_library.h"
#include "app/utils/server_conf.h"
#include "app/window/auto_start.h"
#include "app/window/hot_key_registry.h"
#include "app/window/loading_animation.h"
#include "app/window/main_browser.h"
#include "app/window/open_window.h"
#include "app/window/tray_chat_item.h"
#include "app/window/windows_manager.h"
#include "base/log/log.h"
#include "base/util/string_util.h"
#include "include/base/cef_bind.h"
#include "include/wrapper/cef_closure_task.h"
#include "ui/core/box.h"

namespace {

// Callbacks that may outlive this window look it up by its id each time instead of holding a
// pointer to it.
AppSettingForm* FindSettingForm() { return FindOpenWindow<AppSettingForm>(L"AppSettingForm"); }

// The first control of exactly type T under |root| (an option is no check box here).
template <typename T>
T* FindExact(ui::Control* root) {
  // The search is depth-first through boxes and returns the first exact match. For example, if a
  // group box holds a label and then a check box, FindExact<ui::CheckBox> tests the box itself,
  // then the label, then the check box. A null root gives null.
  if (root != nullptr && typeid(*root) == typeid(T))
    return static_cast<T*>(root);
  auto* box = dynamic_cast<ui::Box*>(root);
  if (box == nullptr)
    return nullptr;
  for (int i = 0; i < box->GetCount(); ++i) {
    if (T* found = FindExact<T>(box->GetItemAt(i)))
      return found;
  }
  return nullptr;
}

// The number the seconds field starts with (white space and a sign before it allowed), 0 when
// it starts with none.
int Seconds(ui::RichEdit* edit) {
  if (edit == nullptr)
    return 0;
  int value = 0;
  velt::ParseDecimalIntW(edit->GetText(), &value);  // a partial parse still gives the number
  return value;
}

void SetChecked(ui::Window* window, const wchar_t* name, bool checked) {
  // A control that is missing, or is not a check box, is skipped without complaint.
  if (auto* box = dynamic_cast<ui::CheckBox*>(window->FindControl(name)))
    box->SetSelected(checked, false);
}

bool IsChecked(ui::Window* window, const wchar_t* name) {
  auto* box = dynamic_cast<ui::CheckBox*>(window->FindControl(name));
  return box != nullptr && box->IsSelected();
}

}  // namespace

AppSettingForm::~AppSettingForm() {
  // -1 means no request is pending, and OnSpeedTestResult sets it back to -1 when the average
  // arrives, so only a request still running is removed.
  if (speed_request_ != -1)
    http_library::RemoveRequest(speed_request_);
}

ui::Control* AppSettingForm::CreateControl(const std::wstring& name) {
  // Only the skin's HotKeyControl tag is built here; every other name gets null.
  if (name != L"HotKeyControl")
    return nullptr;
  auto* field = new HotKeyControl();
  field->SetTextPadding(RECT{10, 0, 10, 0});
  field->SetBkColor(L"bk_wnd_lightcolor");
  return field;
}

// This is a linear search by id and returns null when no group matches. Save dereferences the
// screenshot group without a check, so InitWindow must have added it first.
AcceleratorkeyGroup* AppSettingForm::group(int id) const {
  for (const auto& group : groups_) {
    if (group->id == id)
      return group.get();
  }
  return nullptr;
}

void AppSettingForm::InitWindow() {
  // Events from every child control bubble up to OnEvent.
  if (auto* root = dynamic_cast<ui::Box*>(GetRoot()))
    root->AttachBubbledEvent(ui::EventType::All, BindWeak(&AppSettingForm::OnEvent, this));
  time_tip_ = dynamic_cast<ui::Label*>(FindControl(L"time_tip"));
  confirm_tip_ = dynamic_cast<ui::Label*>(FindControl(L"confirm_tip"));
  opautohidden_ = dynamic_cast<ui::Option*>(FindControl(L"opautohidden"));
  opnohidden_ = dynamic_cast<ui::Option*>(FindControl(L"opnohidden"));
  auto_edit_ = dynamic_cast<ui::RichEdit*>(FindControl(L"auto_edit"));
  SettingService* settings = SettingService::GetInstance();
  // The auto-hide setting decides both which option of the pair is selected and whether the
  // seconds field can be edited.
  const bool auto_hide = settings->IsBubbleSetOn();
  if (opautohidden_ != nullptr && opnohidden_ != nullptr)
    (auto_hide ? opautohidden_ : opnohidden_)->SetSelected(true, false);
  if (auto_edit_ != nullptr)
    auto_edit_->SetEnabled(auto_hide);
  SetChecked(this, L"chkautostart", IsAutoStartEnabled());

  // Group n (counting from 1) takes its controls from the box named "group<n>", so the screenshot
  // group at index 0 reads "group1". Controls missing from that box stay null, and every group
  // method checks for null.
  groups_.push_back(std::make_unique<AcceleratorkeyGroup>(AcceleratorkeyGroup::kScreenshot));
  for (size_t i = 0; i < groups_.size(); ++i) {
    ui::Control* box = FindControl(velt::StringPrintfW(L"group%d", static_cast<int>(i + 1)));
    groups_[i]->Init(FindExact<ui::CheckBox>(box), FindExact<ui::Label>(box),
                     FindExact<HotKeyControl>(box));
    groups_[i]->ResetHotKeyImage();
  }
  // Each flag counts as on when its stored number is above zero.
  SetChecked(this, L"chkmini", settings->GetInt("minTray") > 0);
  SetChecked(this, L"chkvoice", settings->GetInt("soundNotice") > 0);
  SetChecked(this, L"chkprompt", settings->GetInt("bubbleNotice") > 0);
  SetChecked(this, L"chkshot", settings->GetInt("suppoert_hk_shot") > 0);
  SetChecked(this, L"chkUseProxy", settings->GetInt("useProxy") > 0);
  const bool chat = tray_chat_item::IsAvailable();
  ShowNamedControl(this, L"chat_helper", chat);
  ShowNamedControl(this, L"hboxUseCtrlEnter", chat);
  // The two options are set opposite to each other from the one stored flag.
  if (auto* enter = dynamic_cast<ui::Option*>(FindControl(L"opUseEnter")))
    enter->SetSelected(settings->GetBool("useCtrlEnter"), false);
  if (auto* other = dynamic_cast<ui::Option*>(FindControl(L"opUseCtrlEnter")))
    other->SetSelected(!settings->GetBool("useCtrlEnter"), false);
  if (auto_edit_ != nullptr)
    auto_edit_->SetText(std::to_wstring(settings->GetBubbleSecond()));

  // The group's enabled flag comes from the stored setting, and the check box is then made to
  // match it.
  AcceleratorkeyGroup* shot = group(AcceleratorkeyGroup::kScreenshot);
  shot->SetEnabled(settings->GetInt("suppoert_hk_shot") > 0);
  if (shot->check_box != nullptr)
    shot->check_box->SetSelected(shot->enabled, false);
  if (shot->hot_key != nullptr)
    shot->hot_key->SetHotKey(settings->GetInt("hk_shot"));
  main_window_ = main_browser::GetHostWindow();
  // When the hot key is on, the host window's registrations are rebuilt right away: all are
  // dropped, the developer-tools key is added back, then the stored combination. If that last
  // registration fails, the conflict is shown at once.
  if (shot->enabled && shot->hot_key != nullptr) {
    HotKeyRegistry::UnregisterAll(main_window_);
    HotKeyRegistry::Register(main_window_, kDevToolsHotKey);
    if (!HotKeyRegistry::Register(main_window_, shot->hot_key->GetHotKey()))
      ShowConflict(shot);
  }
  // The loading animation is inserted at index 1 of the panel.
  if (auto* panel = dynamic_cast<ui::Box*>(FindControl(L"gif_load_panel")))
    panel->AddAt(MakeLoadingAnimation(), 1);
  // The test outlives the window; at its end it shows the result in whichever window is open.
  settings->network_test_finished_listener = [] {
    if (AppSettingForm* form = FindSettingForm())
      form->SetNetworkTestState(static_cast<int>(SettingService::NetworkTestState::kFinished));
  };
  SetNetworkTestState(static_cast<int>(settings->network_test_state));
  settings->network_test_to_desktop =
      settings->network_test_state != SettingService::NetworkTestState::kIdle;
}

// Shows the tip and swaps in the conflict image. Toggling chkshot and the next Save both reset
// them.
void AppSettingForm::ShowConflict(AcceleratorkeyGroup* group) {
  if (confirm_tip_ != nullptr)
    confirm_tip_->SetVisible(true);
  group->SetHotKeyImage(AcceleratorkeyGroup::kConflictImage);
}

bool AppSettingForm::SecondsOutOfRange() {
  // For example, with auto-hide chosen, "0" and "10000" are out of range and "30" is in range.
  // With no auto-hide, any text passes. A field that starts without a number reads as 0, so it is
  // out of range.
  const int seconds = Seconds(auto_edit_);
  return opautohidden_ != nullptr && opautohidden_->IsSelected() &&
         (seconds < 1 || seconds > kMaxBubbleSecond);
}

void AppSettingForm::UpdateTimeTip() {
  if (time_tip_ != nullptr)
    time_tip_->SetVisible(SecondsOutOfRange());
}

bool AppSettingForm::OnEvent(ui::EventArgs* event) {
  // An event without a sender gets an empty name, which matches no case below.
  const std::wstring name = event->sender != nullptr ? event->sender->GetName() : L"";
  switch (event->type) {
    case ui::EventType::Click:
      if (name == L"btn_confirm") {
        Save();
      } else if (name == L"gotest") {
        // gotest starts both tests; testspeed starts only the speed test.
        StartNetworkTest();
        StartSpeedTest();
      } else if (name == L"testspeed") {
        StartSpeedTest();
      }
      break;
    case ui::EventType::Select:
    case ui::EventType::Unselect:
      // Whichever option fires, the code re-reads opautohidden, so both select and unselect leave
      // the field's enabled state correct. The tip is checked again because the range rule only
      // applies while auto-hide is chosen.
      if (name == L"opautohidden" || name == L"opnohidden") {
        if (auto_edit_ != nullptr)
          auto_edit_->SetEnabled(opautohidden_ != nullptr && opautohidden_->IsSelected());
        UpdateTimeTip();
      } else if (name == L"chkshot") {
        // Toggling the screenshot box clears an earlier conflict mark. The group's own handler,
        // attached in Init, enables or disables the field separately.
        if (confirm_tip_ != nullptr)
          confirm_tip_->SetVisible(false);
        if (AcceleratorkeyGroup* shot = group(AcceleratorkeyGroup::kScreenshot))
          shot->ResetHotKeyImage();
      }
      break;
    case ui::EventType::TextChange:
      // The tip is updated on every text change in the seconds field.
      if (name == L"auto_edit")
        UpdateTimeTip();
      break;
    default:
      break;
  }
  // Every event is reported as handled.
  return true;
}

bool AppSettingForm::Save() {
  // A bad number of seconds stops the save before anything changes, including the Run-key write
  // below, and shows the tip.
  if (SecondsOutOfRange()) {
    UpdateTimeTip();
    return false;
  }
  // Conflict marks left by an earlier attempt are cleared before this one.
  for (const auto& group : groups_)
    group->ResetHotKeyImage();
  if (confirm_tip_ != nullptr)
    confirm_tip_->SetVisible(false);
  // Start with Windows is written to the registry before the hot-key check, so it stays even if
  // the save fails below. autoLaunch then records what the registry actually holds.
  SetAutoStart(IsChecked(this, L"chkautostart"));

  SettingService* settings = SettingService::GetInstance();
  // The changes go into a copy, which replaces the stored document only after the hot key
  // registers, so a failed save leaves the stored settings as they were.
  Json::Value copy = settings->document;
  copy["minTray"] = IsChecked(this, L"chkmini") ? 1 : 0;
  copy["autoLaunch"] = IsAutoStartEnabled() ? 1 : 0;
  copy["soundNotice"] = IsChecked(this, L"chkvoice") ? 1 : 0;
  copy["bubbleNotice"] = IsChecked(this, L"chkprompt") ? 1 : 0;
  // bubbleSet is stored as the string "1" or "0", and bubbleSecond as the field's raw UTF-8 text;
  // the other flags are stored as numbers.
  copy["bubbleSet"] = opautohidden_ != nullptr && opautohidden_->IsSelected() ? "1" : "0";
  copy["bubbleSecond"] = auto_edit_ != nullptr ? auto_edit_->GetUTF8Text() : std::string();
  copy["useProxy"] = IsChecked(this, L"chkUseProxy") ? 1 : 0;
  auto* enter = dynamic_cast<ui::Option*>(FindControl(L"opUseEnter"));
  copy["useCtrlEnter"] = enter != nullptr && enter->IsSelected() ? 1 : 0;

  AcceleratorkeyGroup* shot = group(AcceleratorkeyGroup::kScreenshot);
  // Only an enabled group with a field registers a combination. Otherwise every registration is
  // dropped, suppoert_hk_shot is saved as 0, and the earlier hk_shot value stays in the copy.
  if (shot->enabled && shot->hot_key != nullptr) {
    const int code = shot->hot_key->GetHotKey();
    HotKeyRegistry::UnregisterAll(main_window_);
    if (!HotKeyRegistry::Register(main_window_, code)) {
      ShowConflict(shot);
      // The main window keeps the keys it had: the saved screenshot key and Ctrl+F12.
      if (settings->GetInt("suppoert_hk_shot") > 0)
        HotKeyRegistry::Register(main_window_, settings->GetInt("hk_shot"));
      HotKeyRegistry::Register(main_window_, kDevToolsHotKey);
      return false;
    }
    copy["suppoert_hk_shot"] = 1;
    copy["hk_shot"] = code;
  } else {
    HotKeyRegistry::UnregisterAll(main_window_);
    copy["suppoert_hk_shot"] = 0;
  }
  // Both paths end by registering the developer-tools key again, since UnregisterAll removed it.
  HotKeyRegistry::Register(main_window_, kDevToolsHotKey);
  settings->document = copy;
  settings->Save();
  Close(1);
  return true;
}

void AppSettingForm::SetNetworkTestState(int state) {
  // State 1 shows the animation and hides the test button. Any state other than 0 shows the tip,
  // whose text is set for states 1 and 2 and otherwise left as it was. Callers pass
  // SettingService's state enum converted to an int.
  ShowNamedControl(this, L"gif_load_panel", state == 1);
  ShowNamedControl(this, L"gotest", state != 1);
  ShowNamedControl(this, L"gotesttip", state != 0);
  if (auto* tip = dynamic_cast<ui::Label*>(FindControl(L"gotesttip"))) {
    if (state == 1)
      tip->SetText(L"检测过程将持续2到3分钟,请耐心等待.");
    else if (state == 2)
      tip->SetText(L"测试完成,日志文件已保存在桌面上.");
  }
}

void AppSettingForm::StartNetworkTest() {
  SettingService* settings = SettingService::GetInstance();
  // The log is marked to go to the desktop. A start that is refused returns the view to state 0.
  settings->network_test_to_desktop = true;
  SetNetworkTestState(settings->StartNetworkTest() ? 1 : 0);
}

void AppSettingForm::StartSpeedTest() {
  std::string address;
  ServerConf::GetInstance()->GetNetworkTestUrl(address);
  // The result file is deleted before the run, and again when the request completes, whatever its
  // outcome, because the completion callback ignores its arguments.
  const std::wstring file = GetUserDataDir() + L"\\test_net_speed.ls";
  ::DeleteFileW(file.c_str());
  // Speed reports are posted to the UI thread and logged there. The form is then looked up by its
  // id, so a report that arrives after the window has closed is only logged.
  auto post = [](double bytes_per_second, bool average) {
    CefPostTask(TID_UI, base::Bind([bytes_per_second, average] {
                  const double kb = bytes_per_second / 1024;
                  VLOGW(LV_APP, L"Network speed test, speed:%lf KB/s, average:%d", kb,
                        average ? 1 : 0);
                  if (AppSettingForm* form = FindSettingForm())
                    form->OnSpeedTestResult(bytes_per_second, average);
                }));
  };
  HttpRequest request(
      address, velt::UTF16ToUTF8(file),
      [file](bool, int) { ::DeleteFileW(file.c_str()); },
      nullptr,
      [post](double, double download) {
        // Zero readings are skipped. Download progress gives instantaneous speeds, and the last
        // callback gives the average.
        if (download > 0)
          post(download, false);
      },
      [post](double, double, double, double average_download) {
        if (average_download > 0)
          post(average_download, true);
      });
  // The handle lets the destructor remove the request. The button stays disabled until the average
  // arrives.
  speed_request_ = http_library::PostRequest(request.handle);
  if (ui::Control* button = FindControl(L"testspeed"))
    button->SetEnabled(false);
}

void AppSettingForm::OnSpeedTestResult(double bytes_per_second, bool average) {
  // For example, 2048000 bytes per second is shown as 2000.000000 KB/s.
  const double kb = bytes_per_second / 1024;
  if (auto* result = dynamic_cast<ui::Label*>(FindControl(L"testspeedres")))
    result->SetText(velt::StringPrintfW(average ? L"平均速度:%lf KB/s" : L"瞬时速度:%lf KB/s", kb));
  // Only the average ends the test: the handle is forgotten and the button is enabled again.
  if (average) {
    speed_request_ = -1;
    if (ui::Control* button = FindControl(L"testspeed"))
      button->SetEnabled(true);
  }
}

LRESULT AppSettingForm::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  // Escape closes the window with the same code a successful save uses, but nothing is saved.
  if (message == WM_KEYDOWN && wparam == VK_ESCAPE) {
    Close(1);
    return 0;
  }
  return WindowEx::HandleMessage(message, wparam, lparam);
}
