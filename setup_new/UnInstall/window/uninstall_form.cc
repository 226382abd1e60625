/*
 * The uninstall window moves through three panels, setup_1 (choice), setup_2 (progress) and
 * setup_3 (done). Clicking "uninstall" sets the install folder and posts the first step to the
 * worker thread through a process-lifetime sink. Progress and completion come back through
 * UiWindowPoster onto the window. UninstallStopped in the shared state is set when the form is
 * destroyed or gone, so a late finish is ignored. Closing is refused while progress_base lies
 * strictly between 0 and 100.
 */
#include "UnInstall/window/uninstall_form.h"

#include "UnInstall/uninstall_list.h"
#include "UnInstall/window/uninstall_steps.h"
#include "base/log/log.h"
#include "base/thread/thread_registry.h"
#include "base/util/string_util.h"
#include "setup/forms/ui_window_poster.h"
#include "setup/main/install_paths.h"
#include "ui/control/checkbox.h"

namespace uninstall {
namespace {

// Posts the steps' reports to the window on thread 1 (dropped once it is gone) and the next
// step to thread 2. It and the steps live to the process's end: a step can still be running
// when the window is destroyed.
class WindowSink : public UninstallSink {
 public:
  explicit WindowSink(SetupForm* form) : form_(form) {}

  void PostProgress(int percent) override {
    form_.Post([percent](SetupForm* form) { form->SetProgress(static_cast<unsigned>(percent)); });
  }
  void PostFinished() override {
    form_.Post([](SetupForm* form) { form->OnUninstallFinished(); });
  }
  void PostStep(std::function<void()> step) override {
    velt::ThreadRegistry::PostTask(velt::kThreadMisc, std::move(step));
  }

 private:
  setup::UiWindowPoster<SetupForm> form_;
};

void StartSteps(SetupForm* form, bool delete_user_data) {
  // Deliberately never freed: see WindowSink.
  static WindowSink* sink = new WindowSink(form);
  static UninstallSteps* steps =
      new UninstallSteps(sink, &GetUninstallSharedState(), &setup::GetUninstallLists());
  // DelFile runs on the worker thread. The flag is captured by value, since this stack frame ends
  // before the step runs.
  sink->PostStep([delete_user_data]() { steps->DelFile(delete_user_data); });
}

void SetVisible(ui::Control* control, bool visible) {
  if (control != nullptr)
    control->SetVisible(visible);
}

}  // namespace

SetupForm::SetupForm(const std::wstring& install_dir)
    : install_dir_(install_dir), state_(&GetUninstallSharedState()) {}

SetupForm::~SetupForm() { state_->UninstallStopped = true; }

void SetupForm::FindControls() {
  setup_1_ = FindControl(std::wstring(L"setup_1"));
  setup_2_ = FindControl(std::wstring(L"setup_2"));
  setup_3_ = FindControl(std::wstring(L"setup_3"));
  caption_btn_ = FindControl(std::wstring(L"caption_btn"));
  chkbox_userdata_ = FindControl(std::wstring(L"chkbox_userdata"));
}

bool SetupForm::Notify(ui::EventArgs* event) {
  // Events other than clicks, and events without a sender, are ignored but still reported as
  // handled.
  if (event == nullptr || event->sender == nullptr || event->type != ui::EventType::Click)
    return true;
  const std::wstring& name = event->sender->GetName();
  if (name == L"uninstall")
    StartUninstall();
  else if (name == L"cancel")
    PostCloseByWindow();
  return true;
}

void SetupForm::StartUninstall() {
  // A hidden setup_1 means the uninstall has already started, so a second click does nothing. A
  // missing setup_1 gives no such guard.
  if (setup_1_ != nullptr && !setup_1_->IsVisible())
    return;
  VLOG(LV_APP, "uninstall path: %s", velt::UTF16ToUTF8(install_dir_).c_str());
  // Set before the steps are posted, since the path lists read the install folder when they are
  // built.
  setup::SetInstallDir(install_dir_);
  SetVisible(setup_2_, true);
  SetVisible(setup_1_, false);
  SetVisible(caption_btn_, false);
  auto* keep = dynamic_cast<ui::CheckBoxTemplate<ui::Control>*>(chkbox_userdata_);
  // A missing control, or one that is not a checkbox, leaves keep_data false, and the user data is
  // then deleted.
  const bool keep_data = keep != nullptr && keep->IsSelected();
  StartSteps(this, !keep_data);
}

void SetupForm::OnUninstallFinished() {
  // A finish posted after the window was destroyed or gone changes no controls.
  if (state_->UninstallStopped.load())
    return;
  SetVisible(setup_3_, true);
  SetVisible(setup_2_, false);
  SetVisible(caption_btn_, true);
}

LRESULT SetupForm::OnClose(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  const int base = state_->progress_base.load();
  // For example, progress_base 50 with wparam 0 swallows the close and the window stays. At 0 or
  // 100, or with a non-zero wparam, the base class closes it.
  if (base > 0 && base < 100 && wparam == 0) {
    handled = true;
    return 0;
  }
  return WindowImplBase::OnClose(message, wparam, lparam, handled);
}

void SetupForm::OnWindowGone() { state_->UninstallStopped = true; }

SetupForm* ShowUninstallForm(const std::wstring& install_dir) {
  auto* form = new SetupForm(install_dir);
  // nullptr when ShowSetupWindow fails, and ShowFirstWindow then quits the UI loop.
  return setup::ShowSetupWindow(form, L"Tessaly卸载程序") ? form : nullptr;
}

}  // namespace uninstall
