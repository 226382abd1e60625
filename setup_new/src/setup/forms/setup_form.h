#ifndef SETUP_FORMS_SETUP_FORM_H_
#define SETUP_FORMS_SETUP_FORM_H_

#include <string>

#include "base/callback/weak_callback.h"
#include "setup/forms/msg_form.h"
#include "setup/forms/setup_window_base.h"

namespace ui {
class Control;
}

namespace setup {

struct InstallSharedState;

// The installer's one window: the install folder with its chooser and checks, the licence link
// and check box, the install button; then the progress page fed by the worker's steps, the
// retry question for busy files, and at the end the client started (or the failure shown) and
// the window closed. In update mode the install starts by itself.
//
// Thread: thread 1. Make it with new; it deletes itself after its final message, which also
// cancels a running install and ends the installer.
class SetupForm : public SetupWindowBase {
 public:
  SetupForm(bool update_mode, const std::wstring& install_path);
  ~SetupForm() override;

  LRESULT OnClose(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

  // Posted by the worker's steps (with SetProgress).
  void ShowRetryIgnoreStop(const std::wstring& text, const std::wstring& path,
                           const std::wstring& sub_text);
  void OnInstallFinished(const std::wstring& tip, unsigned int res);

  void CheckInstallPath();
  void OnSetupClicked();
  void StartInstall();
  void ChooseFolder();
  void OnFolderChosen(int ok, const std::wstring& folder);
  void StepPathPanel();

  bool installing() const { return installing_; }

 private:
  void FindControls() override;
  bool Notify(ui::EventArgs* event) override;
  void OnWindowGone() override;
  void RestartPathPanel();
  void StoreRetryAnswer(MsgBoxRet answer);
  void CloseFinished();
  std::wstring EditText();
  bool IsChecked(ui::Control* control) const;

  ui::Control* setup_1_ = nullptr;
  ui::Control* setup_2_ = nullptr;
  ui::Control* setup_path_ = nullptr;
  ui::Control* fast_setup_ = nullptr;
  ui::Control* btn_path_ = nullptr;
  ui::Control* edit_path_ = nullptr;
  ui::Control* local_space_ = nullptr;
  ui::Control* path_err_tip_ = nullptr;
  ui::Control* setup_ = nullptr;
  ui::Control* chkbox_read_ = nullptr;
  std::wstring install_path_;
  bool update_mode_ = false;
  bool installing_ = false;
  velt::WeakCallbackFlag panel_flag_;
  InstallSharedState* state_;
};

}  // namespace setup

#endif  // SETUP_FORMS_SETUP_FORM_H_
