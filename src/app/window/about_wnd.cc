/*
 * Runs the about window. On opening, it shows the client's version and starts a manual update
 * check; the check's result arrives through ShowManualUpdateResult and decides which result
 * controls are visible. Clicks bubble up to OnClick, which restarts the check, opens the update
 * window for a newer version, or counts clicks on the version line. The third such click disables
 * the line and posts log packing to the file thread, and HandleLogArchive then copies the archive
 * to the desktop and posts OnLogsPacked back to the UI thread.
 */
#include "app/window/about_wnd.h"

#include "app/utils/update_check_state.h"
#include "app/utils/app_util.h"
#include "app/utils/file_version.h"
#include "app/utils/log_util.h"
#include "app/window/loading_animation.h"
#include "app/window/update_wnd.h"
#include "app/window/open_window.h"
#include "app/window/windows_manager.h"
#include "base/file/file_util.h"
#include "base/log/log.h"
#include "base/util/string_util.h"
#include "include/base/cef_bind.h"
#include "include/wrapper/cef_closure_task.h"
#include "ui/control/button.h"
#include "ui/control/label.h"
#include "ui/core/box.h"

namespace {

// The window is looked up anew at each use rather than kept, and callers check for null.
AboutWnd* FindAboutWnd() { return FindOpenWindow<AboutWnd>(L"AboutWnd"); }

}  // namespace

void ShowManualUpdateResult(const UpdateCheckResult& result) {
  // With no about window open, the result is dropped.
  if (AboutWnd* window = FindAboutWnd())
    window->ShowUpdateResult(result);
}

void AboutWnd::InitWindow() {
  if (auto* root = dynamic_cast<ui::Box*>(GetRoot()))
    root->AttachBubbledEvent(ui::EventType::Click, BindWeak(&AboutWnd::OnClick, this));
  if (auto* panel = dynamic_cast<ui::Box*>(FindControl(L"gif_load_panel"))) {
    loading_ = MakeLoadingAnimation();
    // The animation goes in at position 1 of the loading panel.
    panel->AddAt(loading_, 1);
  }
  GetClientVersionString(client_version_);
  version_button_ = dynamic_cast<ui::Button*>(FindControl(L"version"));
  ShowVersionLine();
  StartCheck();
}

void AboutWnd::ShowVersionLine() {
  if (version_button_ != nullptr)
    version_button_->SetText(L"版本号 V" + client_version_);
}

void AboutWnd::StartCheck() {
  for (const wchar_t* name : {L"update_tip_panel", L"new_version", L"old_version",
                              L"check_failed", L"go_download"})
    ShowNamedControl(this, name, false);
  ShowNamedControl(this, L"gif_load_panel", true);
  // The check button stays disabled until ShowUpdateResult enables it again, so checks started
  // from this window do not overlap.
  if (ui::Control* check = FindControl(L"btn_check"))
    check->SetEnabled(false);
  UpdateCheckState::GetInstance();
  CheckForUpdate(false);
}

void AboutWnd::ShowUpdateResult(const UpdateCheckResult& result) {
  if (ui::Control* check = FindControl(L"btn_check"))
    check->SetEnabled(true);
  ShowNamedControl(this, L"gif_load_panel", false);
  ShowNamedControl(this, L"update_tip_panel", true);
  const bool newer = result.newer();
  ShowNamedControl(this, L"new_version", newer);
  // Without an answer nothing is known: never "up to date" after a failed check.
  ShowNamedControl(this, L"old_version", result.answered && !newer);
  ShowNamedControl(this, L"check_failed", !result.answered);
  ShowNamedControl(this, L"go_download", newer);
  if (auto* label = dynamic_cast<ui::Label*>(FindControl(L"new_version")))
    label->SetText(L"检测到新版本：V" + velt::UTF8ToUTF16(result.version_str));
  // These are kept for the download click, which passes them to the update window.
  url_ = result.url;
  version_ = result.version;
  version_str_ = result.version_str;
}

bool AboutWnd::OnClick(ui::EventArgs* event) {
  const std::wstring name = event->sender != nullptr ? event->sender->GetName() : L"";
  if (name == L"btn_check") {
    StartCheck();
    return false;
  }
  if (name == L"go_download") {
    int version = 0;
    // Nothing opens when the stored version does not parse as a number.
    if (ParseLeadingInt32(version_, &version))
      OpenUpdateWindow(version, version_str_, url_, true);
    return false;
  }
  if (name == L"version") {
    // Clicks one and two only count; the third one packs, and the count stays at 2 until
    // OnLogsPacked resets it to 0.
    if (click_count_ < kClicksBeforePacking) {
      ++click_count_;
      return true;
    }
    if (version_button_ != nullptr) {
      version_button_->SetEnabled(false);
      version_button_->SetText(L"打包日志到桌面,请稍候.");
    }
    CefPostTask(TID_FILE_BACKGROUND, base::Bind([] {
                  PackLogsToLocalZip([](bool, const std::wstring& archive) {
                    // The success flag is ignored; an empty archive path leaves nothing to copy or
                    // delete.
                    HandleLogArchive(archive);
                  });
                }));
    return false;
  }
  return true;
}

void AboutWnd::OnLogsPacked() {
  click_count_ = 0;
  if (version_button_ != nullptr)
    version_button_->SetEnabled(true);
  ShowVersionLine();
}

LRESULT AboutWnd::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_KEYDOWN && wparam == VK_ESCAPE) {
    Close(0);
    return 0;
  }
  return WindowEx::HandleMessage(message, wparam, lparam);
}

std::wstring DesktopLogArchivePath() { return GetDesktopDir() + L"Tessaly客户端日志.zip"; }

void HandleLogArchive(const std::wstring& archive) {
  const std::wstring desktop = DesktopLogArchivePath();
  // The copy is tried only when both paths are shorter than MAX_PATH, and it overwrites an
  // existing desktop archive; the packed archive is deleted in every case.
  if (!archive.empty() && desktop.size() < MAX_PATH && archive.size() < MAX_PATH &&
      !::CopyFileW(archive.c_str(), desktop.c_str(), FALSE))
    VLOG(LV_ERR, "log archive not copied to the desktop: %lu", ::GetLastError());
  if (!archive.empty())
    velt::RemoveFile(archive);
  // The window is found again on the UI thread, because it may have closed while the packing ran.
  CefPostTask(TID_UI, base::Bind([] {
                if (AboutWnd* window = FindAboutWnd())
                  window->OnLogsPacked();
              }));
}
