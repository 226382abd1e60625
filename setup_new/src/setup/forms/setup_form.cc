/*
 * Drives the installer window from the choice of folder to the end of the install. FindControls
 * caches the skin's controls and runs the first path check. Notify routes clicks, toggles and text
 * edits to the path check, the folder dialog, the licence window and the install start.
 * StartInstall records the folder, switches to the progress page and starts the worker's steps,
 * which report back through ShowRetryIgnoreStop and OnInstallFinished. state_ is shared with the
 * worker: every message-box callback checks its cancel flag, and prompt_answer carries the retry
 * choice.
 */
#include "setup/forms/setup_form.h"

#include <cwchar>
#include <memory>

#include "base/log/log.h"
#include "base/time/time_delta.h"
#include "base/util/string_util.h"
#include "setup/forms/install_path_check.h"
#include "setup/forms/install_window_sink.h"
#include "setup/forms/licence_form.h"
#include "setup/main/client_process.h"
#include "setup/main/install_paths.h"
#include "setup/main/path_normalize.h"
#include "setup/steps/install_steps.h"
#include "ui/control/checkbox.h"
#include "ui/control/label.h"
#include "ui/control/rich_edit.h"
#include "uikit/shared/modal_wnd/async_modal_runner.h"
#include "uikit/shared/modal_wnd/file_dialog_ex.h"

namespace setup {
namespace {

// A WM_CLOSE wparam different from kCloseByWindow, so OnClose lets the form's finishing close
// through without asking.
constexpr WPARAM kCloseFinished = 200;
// The folder panel opens or shuts by 20 pixels every 16 ms, up to 130. From 0 it takes seven
// steps, the seventh clamped from 140 to 130.
constexpr int kPanelHeight = 130;
constexpr int kPanelStep = 20;
constexpr int kPanelStepMs = 16;

const wchar_t kFolderDialogTitle[] = L"请选择 Tessaly 安装的文件夹";
const wchar_t kInstalledAtText[] = L"检测到Tessaly已经安装在：";
const wchar_t kChangeFolderText[] = L"是否确认修改安装目录？";

void SetLabelText(ui::Control* control, const std::wstring& text) {
  if (auto* label = dynamic_cast<ui::Label*>(control))
    label->SetText(text);
}

}  // namespace

SetupForm::SetupForm(bool update_mode, const std::wstring& install_path)
    : install_path_(install_path), update_mode_(update_mode), state_(&GetInstallSharedState()) {}

// Box callbacks capture state_ rather than this, so setting cancel here makes any still pending
// one drop its action.
SetupForm::~SetupForm() { state_->cancel = true; }

void SetupForm::FindControls() {
  setup_1_ = FindControl(std::wstring(L"setup_1"));
  setup_2_ = FindControl(std::wstring(L"setup_2"));
  setup_path_ = FindControl(std::wstring(L"setup_path"));
  fast_setup_ = FindControl(std::wstring(L"fast_setup"));
  btn_path_ = FindControl(std::wstring(L"btn_path"));
  edit_path_ = FindControl(std::wstring(L"edit_path"));
  local_space_ = FindControl(std::wstring(L"local_space"));
  path_err_tip_ = FindControl(std::wstring(L"path_err_tip"));
  setup_ = FindControl(std::wstring(L"setup"));
  chkbox_read_ = FindControl(std::wstring(L"chkbox_read"));

  // Its text-change event runs the path check, which enables or disables "setup".
  if (auto* edit = dynamic_cast<ui::RichEdit*>(edit_path_))
    edit->SetText(install_path_);
  CheckInstallPath();
  // When a bad path or an unticked licence leaves setup disabled, btn_path_ is selected, the
  // toggle StepPathPanel reads, and update mode does not start the install. Otherwise update mode
  // hides the close button and installs at once.
  if (setup_ != nullptr && !setup_->IsEnabled()) {
    if (auto* toggle = dynamic_cast<ui::CheckBoxTemplate<ui::Control>*>(btn_path_))
      toggle->SetSelected(true, true);
  } else if (update_mode_) {
    if (ui::Control* close = FindControl(std::wstring(L"closebtn")))
      close->SetVisibleAnimated(false);
    StartInstall();
  }
}

bool SetupForm::Notify(ui::EventArgs* event) {
  if (event == nullptr || event->sender == nullptr)
    return true;
  const std::wstring& name = event->sender->GetName();
  switch (event->type) {
    case ui::EventType::Click:
      if (name == L"setup")
        OnSetupClicked();
      else if (name == L"custom_path")
        ChooseFolder();
      else if (name == L"btn_readme")
        ShowLicenceWindow();
      break;
    case ui::EventType::Select:
    case ui::EventType::Unselect:
      if (name == L"btn_path")
        RestartPathPanel();
      else if (name == L"chkbox_read")
        CheckInstallPath();
      break;
    case ui::EventType::TextChange:
      if (name == L"edit_path")
        CheckInstallPath();
      break;
    default:
      break;
  }
  return true;
}

void SetupForm::RestartPathPanel() {
  // Invalidating first cancels a running animation so only one repeat ticks. The -1 repeats until
  // StepPathPanel invalidates the flag at either end.
  panel_flag_.Invalidate();
  panel_flag_.RepeatWeakly(BindWeak([this]() { StepPathPanel(); }),
                           velt::TimeDelta::FromMilliseconds(kPanelStepMs), -1);
}

void SetupForm::StepPathPanel() {
  if (setup_path_ == nullptr)
    return;
  int height = setup_path_->GetFixedHeight();
  // The direction is read from btn_path_ on every tick, so toggling midway reverses the panel from
  // its current height.
  if (IsChecked(btn_path_)) {
    height += kPanelStep;
    if (height > kPanelHeight) {
      height = kPanelHeight;
      panel_flag_.Invalidate();
    }
    // The folder text was laid out while the panel had no height; show it from its start.
    if (auto* edit = dynamic_cast<ui::RichEdit*>(edit_path_))
      edit->TxSendMessage(WM_HSCROLL, SB_LEFT, 0, nullptr);
  } else {
    height -= kPanelStep;
    if (height < 0) {
      height = 0;
      panel_flag_.Invalidate();
    }
  }
  if (height != setup_path_->GetFixedHeight())
    setup_path_->SetFixedHeight(height);
}

bool SetupForm::IsChecked(ui::Control* control) const {
  auto* box = dynamic_cast<ui::CheckBoxTemplate<ui::Control>*>(control);
  return box != nullptr && box->IsSelected();
}

std::wstring SetupForm::EditText() {
  auto* edit = dynamic_cast<ui::RichEdit*>(edit_path_);
  return edit != nullptr ? edit->GetText() : std::wstring();
}

void SetupForm::CheckInstallPath() {
  const std::wstring path = NormalizeDirectoryPath(EditText());
  const double free = GetDiskFreeMegabytes(path);
  SetLabelText(local_space_, FormatFreeSpace(free));
  const std::wstring error = InstallPathError(path, free);
  // With no error, setup follows the licence box chkbox_read. With an error, the tip shows it and
  // setup is disabled whatever the licence box says.
  if (error.empty()) {
    if (path_err_tip_ != nullptr)
      path_err_tip_->SetVisible(false);
    if (setup_ != nullptr)
      setup_->SetEnabled(IsChecked(chkbox_read_));
    return;
  }
  SetLabelText(path_err_tip_, error);
  if (path_err_tip_ != nullptr)
    path_err_tip_->SetVisible(true);
  if (setup_ != nullptr)
    setup_->SetEnabled(false);
}

void SetupForm::ChooseFolder() {
  auto dialog = std::make_unique<CFileDialogEx>();
  dialog->mode = CFileDialogEx::kModeFolder;
  dialog->ofn.hwndOwner = GetHWND();
  dialog->browse_info.lpszTitle = kFolderDialogTitle;
  // The dialog starts at the current text, cut to kFileNameLength - 1 characters to fit its
  // buffer.
  const std::wstring current = EditText().substr(0, CFileDialogEx::kFileNameLength - 1);
  std::wcsncpy(dialog->file_name, current.c_str(), CFileDialogEx::kFileNameLength - 1);
  // The weak binding drops a folder chosen after the form is gone.
  auto chosen = BindWeak([this](int ok, std::wstring folder) { OnFolderChosen(ok, folder); });
  dialog->callback = [chosen](int ok, std::wstring folder) { chosen(ok, folder); };
  AsyncModalRunnerManager::GetInstance()->RunDialog(dialog.release());
}

void SetupForm::OnFolderChosen(int ok, const std::wstring& folder) {
  // ok 0 means the dialog was cancelled. Setting the text fires the text-change event, which runs
  // the path check again.
  if (ok == 0)
    return;
  if (auto* edit = dynamic_cast<ui::RichEdit*>(edit_path_))
    edit->SetText(folder);
}

void SetupForm::OnSetupClicked() {
  const std::wstring typed = NormalizeDirectoryPath(EditText());
  if (typed.empty())
    return;
  const std::wstring final_path = ApplyProductFolderRule(typed);
  const std::wstring previous = LoadPreviousInstallDir();
  const std::wstring previous_lower = velt::ToLowerW(previous);
  // Asks first only when an earlier install folder exists and differs, ignoring case, from both
  // the typed folder and the one after the product-folder rule. For example, a previous C:\Apps\X
  // and a typed c:\apps\x go straight on.
  if (!previous.empty() && previous_lower != velt::ToLowerW(final_path) &&
      previous_lower != velt::ToLowerW(typed)) {
    InstallSharedState* state = state_;
    auto start = BindWeak([this]() { StartInstall(); });
    MsgForm::Create()
        ->SetTitle(L"STRING_TIPS")
        .SetIcon(MsgForm::kWarning)
        .SetContent(kInstalledAtText, false)
        .SetPath(previous)
        .SetSubText(kChangeFolderText)
        .AddButton(L"STRING_NO", true)
        .AddButton(L"STRING_OK", false)
        .Show(GetHWND(), [state, start](MsgBoxRet answer) {
          // STRING_OK is the second button added, so it answers kMsgBoxButton2. Any other answer,
          // or cancel set in the meantime, leaves the install unstarted.
          if (answer == kMsgBoxButton2 && !state->cancel.load())
            start();
        });
    return;
  }
  StartInstall();
}

void SetupForm::StartInstall() {
  // The check runs again because this is also reached from update mode and from the confirmation
  // box, so the install starts only while setup is enabled.
  CheckInstallPath();
  if (setup_ == nullptr || !setup_->IsEnabled())
    return;
  const std::wstring text = NormalizeDirectoryPath(EditText());
  if (text.empty())
    return;
  const std::wstring folder = ApplyProductFolderRule(text);
  VLOG(LV_APP, "last_setup_path: %s", velt::UTF16ToUTF8(LoadPreviousInstallDir()).c_str());
  VLOG(LV_APP, "new_setup_path: %s", velt::UTF16ToUTF8(folder).c_str());
  SetInstallDir(NormalizeDirectoryPath(folder));
  if (setup_2_ != nullptr)
    setup_2_->SetVisibleAnimated(true);
  if (setup_1_ != nullptr)
    setup_1_->SetVisibleAnimated(false);
  if (btn_path_ != nullptr)
    btn_path_->SetVisibleAnimated(false);
  installing_ = true;
  InstallWindowSink::StartSteps(this);
}

void SetupForm::ShowRetryIgnoreStop(const std::wstring& text, const std::wstring& path,
                                    const std::wstring& sub_text) {
  // The buttons answer 1 stop, 2 retry and 4 ignore, and a closed box answers 0. The raw value is
  // stored for the worker, and dropped if the form is gone.
  auto store = BindWeak([this](MsgBoxRet answer) { StoreRetryAnswer(answer); });
  MsgForm::Create()
      ->SetTitle(L"STRING_TIPS")
      .SetIcon(MsgForm::kWarning)
      .SetContent(text, false)
      .SetPath(path)
      .SetSubText(sub_text)
      .AddButton(L"STRING_STOP", true)
      .AddButton(L"STRING_RETRY", false)
      .AddButton(L"STRING_IGNORE", false)
      .Show(GetHWND(), [store](MsgBoxRet answer) { store(answer); });
}

void SetupForm::StoreRetryAnswer(MsgBoxRet answer) { state_->prompt_answer = answer; }

void SetupForm::OnInstallFinished(const std::wstring& tip, unsigned int res) {
  installing_ = false;
  // cancel is set only as the window goes away, so nothing more is shown or started.
  if (state_->cancel.load())
    return;
  // res 0 is success: the client starts, with /afterupdate=1 in update mode, and the window
  // closes. A failure without a tip closes silently; one with a tip closes after its box gets any
  // answer.
  if (res == 0) {
    start_run(update_mode_ ? L"/afterupdate=1" : L"");
    CloseFinished();
    return;
  }
  if (tip.empty()) {
    CloseFinished();
    return;
  }
  InstallSharedState* state = state_;
  auto close = BindWeak([this]() { CloseFinished(); });
  MsgForm::Create()
      ->SetTitle(L"STRING_TIPS")
      .SetContent(tip, false)
      .SetIcon(MsgForm::kWarning)
      .AddButton(L"STRING_OK", false)
      .Show(GetHWND(), [state, close](MsgBoxRet) {
        if (!state->cancel.load())
          close();
      });
}

void SetupForm::CloseFinished() {
  if (::IsWindow(GetHWND()))
    ::PostMessageW(GetHWND(), WM_CLOSE, kCloseFinished, 0);
}

LRESULT SetupForm::OnClose(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  // Only the window's own closes (its buttons and Esc) are held for a question while installing.
  // kCloseFinished and the system menu's 0 go straight to the base handler.
  if (installing_ && wparam == kCloseByWindow) {
    handled = true;
    InstallSharedState* state = state_;
    HWND hwnd = GetHWND();
    auto stop = BindWeak([hwnd]() { ::PostMessageW(hwnd, WM_CLOSE, kCloseFinished, 0); });
    // The question box has no owner, so this window stays enabled. The first button answers 1 and
    // posts the finishing close; any other answer keeps installing.
    MsgForm::Create()
        ->SetTitle(L"STRING_TIPS")
        .SetContent(L"STRING_STOP_SETUP_TIP", true)
        .SetIcon(MsgForm::kWarning)
        .AddButton(L"STRING_SETUP_STOP", true)
        .AddButton(L"STRING_SETUP_AG", false)
        .Show(nullptr, [state, stop](MsgBoxRet answer) {
          if (answer == kMsgBoxButton1 && !state->cancel.load())
            stop();
        });
    return 0;
  }
  return WindowImplBase::OnClose(message, wparam, lparam, handled);
}

void SetupForm::OnWindowGone() {
  // A worker waiting for the retry answer reads "stop"; every later step stops.
  state_->prompt_answer = 0;
  state_->cancel = true;
}

}  // namespace setup
