#ifndef UNINSTALL_WINDOW_UNINSTALL_FORM_H_
#define UNINSTALL_WINDOW_UNINSTALL_FORM_H_

#include <string>

#include "setup/forms/setup_window_base.h"

namespace ui {
class Control;
}

namespace uninstall {

struct UninstallSharedState;

// The uninstaller's one window: the confirmation page with "keep my data", the progress page
// fed by the worker's steps, and the finished page. Closing it ends the program. While files are
// being deleted a close from the system menu or Alt+F4 is refused; the window's own closes
// (cancel, Esc) always go through and stop the deletion after the current entry.
//
// Thread: thread 1. Make it with new; it deletes itself after its final message.
class SetupForm : public setup::SetupWindowBase {
 public:
  // |install_dir| is the checked folder to remove (never empty).
  explicit SetupForm(const std::wstring& install_dir);
  ~SetupForm() override;

  LRESULT OnClose(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

  void StartUninstall();
  // Posted by the worker's steps (with SetProgress).
  void OnUninstallFinished();

  const std::wstring& install_dir() const { return install_dir_; }

 private:
  void FindControls() override;
  bool Notify(ui::EventArgs* event) override;
  void OnWindowGone() override;

  ui::Control* setup_1_ = nullptr;
  ui::Control* setup_2_ = nullptr;
  ui::Control* setup_3_ = nullptr;
  ui::Control* caption_btn_ = nullptr;
  ui::Control* chkbox_userdata_ = nullptr;
  std::wstring install_dir_;
  UninstallSharedState* state_;
};

// Creates, centres and shows the window; null when it could not be made.
SetupForm* ShowUninstallForm(const std::wstring& install_dir);

}  // namespace uninstall

#endif  // UNINSTALL_WINDOW_UNINSTALL_FORM_H_
