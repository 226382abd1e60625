#include "UnInstall/window/uninstall_form.h"

#include <memory>

#include "UnInstall/uninstall_list.h"
#include "UnInstall/window/uninstall_steps.h"
#include "base/log/log.h"
#include "base/thread/framework_thread.h"
#include "base/thread/thread_registry.h"
#include "base/time/time_delta.h"
#include "base/util/string_util.h"
#include "setup/app/setup_threads.h"
#include "setup/main/install_paths.h"
#include "ui/control/checkbox.h"
#include "ui/control/label.h"
#include "ui/control/progress.h"
#include "ui/core/box.h"

namespace uninstall {
namespace {

constexpr int kIconResource = 107;
constexpr WPARAM kCloseByWindow = 1;

// Posts the steps' reports to the window on thread 1 (dropped once it is gone) and the next
// step to thread 2. It and the steps live to the process's end: a step can still be running
// when the window is destroyed.
class WindowSink : public UninstallSink {
 public:
  explicit WindowSink(SetupForm* form) : form_(form), flag_(form->GetWeakFlag()) {}

  void PostProgress(int percent) override {
    PostToForm([percent](SetupForm* form) { form->SetProgress(static_cast<unsigned>(percent)); });
  }
  void PostFinished() override {
    PostToForm([](SetupForm* form) { form->OnUninstallFinished(); });
  }
  void PostStep(std::function<void()> step) override {
    velt::ThreadRegistry::PostTask(velt::kThreadMisc, std::move(step));
  }

 private:
  void PostToForm(std::function<void(SetupForm*)> call) {
    SetupForm* form = form_;
    std::weak_ptr<velt::WeakFlag> flag = flag_;
    velt::ThreadRegistry::PostTask(velt::kThreadUI, [form, flag, call]() {
      if (!flag.expired())
        call(form);
    });
  }

  SetupForm* form_;
  std::weak_ptr<velt::WeakFlag> flag_;
};

void StartSteps(SetupForm* form, bool delete_user_data) {
  // Deliberately never freed: see WindowSink.
  static WindowSink* sink = new WindowSink(form);
  static UninstallSteps* steps =
      new UninstallSteps(sink, &GetUninstallSharedState(), &setup::GetUninstallLists());
  sink->PostStep([delete_user_data]() { steps->DelFile(delete_user_data); });
}

void SetVisible(ui::Control* control, bool visible) {
  if (control != nullptr)
    control->SetVisible(visible);
}

void SetWindowIcons(HWND hwnd) {
  HINSTANCE module = ::GetModuleHandleW(nullptr);
  auto load = [module](int metric_x, int metric_y) {
    return reinterpret_cast<LPARAM>(::LoadImageW(module, MAKEINTRESOURCEW(kIconResource),
                                                 IMAGE_ICON, ::GetSystemMetrics(metric_x),
                                                 ::GetSystemMetrics(metric_y), LR_SHARED));
  };
  ::SendMessageW(hwnd, WM_SETICON, ICON_BIG, load(SM_CXICON, SM_CYICON));
  ::SendMessageW(hwnd, WM_SETICON, ICON_SMALL, load(SM_CXSMICON, SM_CYSMICON));
}

}  // namespace

SetupForm::SetupForm(const std::wstring& install_dir)
    : install_dir_(install_dir), state_(&GetUninstallSharedState()) {}

SetupForm::~SetupForm() { state_->stopped = true; }

void SetupForm::InitWindow() {
  SetWindowIcons(GetHWND());
  if (auto* root = dynamic_cast<ui::Box*>(GetRoot()))
    root->AttachBubbledEvent(ui::EventType::All,
                             BindWeak([this](ui::EventArgs* e) { return Notify(e); }));
  setup_1_ = FindControl(std::wstring(L"setup_1"));
  setup_2_ = FindControl(std::wstring(L"setup_2"));
  setup_3_ = FindControl(std::wstring(L"setup_3"));
  caption_btn_ = FindControl(std::wstring(L"caption_btn"));
  progress_ = FindControl(std::wstring(L"progress"));
  progress_pos_ = FindControl(std::wstring(L"progress_pos"));
  chkbox_userdata_ = FindControl(std::wstring(L"chkbox_userdata"));
}

bool SetupForm::Notify(ui::EventArgs* event) {
  if (event == nullptr || event->sender == nullptr || event->type != ui::EventType::Click)
    return true;
  const std::wstring& name = event->sender->GetName();
  if (name == L"uninstall")
    StartUninstall();
  else if (name == L"cancel")
    PostClose();
  return true;
}

void SetupForm::PostClose() {
  if (::IsWindow(GetHWND()))
    ::PostMessageW(GetHWND(), WM_CLOSE, kCloseByWindow, 0);
}

void SetupForm::StartUninstall() {
  if (setup_1_ != nullptr && !setup_1_->IsVisible())
    return;
  VLOG(LV_APP, "uninstall path: %s", velt::UTF16ToUTF8(install_dir_).c_str());
  setup::SetInstallDir(install_dir_);
  SetVisible(setup_2_, true);
  SetVisible(setup_1_, false);
  SetVisible(caption_btn_, false);
  auto* keep = dynamic_cast<ui::CheckBoxTemplate<ui::Control>*>(chkbox_userdata_);
  const bool keep_data = keep != nullptr && keep->IsSelected();
  StartSteps(this, !keep_data);
}

void SetupForm::SetProgress(unsigned int percent) {
  if (auto* progress = dynamic_cast<ui::Progress*>(progress_))
    progress->SetValue(percent);
  if (auto* label = dynamic_cast<ui::Label*>(progress_pos_))
    label->SetText(std::to_wstring(percent) + L"%");
}

void SetupForm::OnUninstallFinished() {
  if (state_->stopped.load())
    return;
  SetVisible(setup_3_, true);
  SetVisible(setup_2_, false);
  SetVisible(caption_btn_, true);
}

LRESULT SetupForm::OnClose(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  const int base = state_->progress_base.load();
  if (base > 0 && base < 100 && wparam == 0) {
    handled = true;
    return 0;
  }
  return WindowImplBase::OnClose(message, wparam, lparam, handled);
}

LRESULT SetupForm::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_KEYDOWN && wparam == VK_ESCAPE) {
    PostClose();
    return 0;
  }
  return WindowImplBase::HandleMessage(message, wparam, lparam);
}

void SetupForm::OnFinalMessage(HWND hwnd) {
  state_->stopped = true;
  auto finish = BindWeak([this, hwnd]() { FinishFinalMessage(hwnd); });
  velt::ThreadRegistry::PostDelayedTaskOnCurrentThread([finish]() { finish(); },
                                                       velt::TimeDelta());
}

void SetupForm::FinishFinalMessage(HWND hwnd) {
  if (velt::FrameworkThread::Current() != nullptr)
    setup::PostQuitUiLoop();
  WindowImplBase::OnFinalMessage(hwnd);
}

SetupForm* ShowUninstallForm(const std::wstring& install_dir) {
  auto* form = new SetupForm(install_dir);
  HWND hwnd = form->Create(nullptr, L"Tessaly卸载程序", 0x00CE0000, 0, true, RECT{});
  if (hwnd == nullptr) {
    if (ui::Window::NoNativeWindowMade())
      delete form;
    return nullptr;
  }
  form->CenterWindow();
  if (::IsWindow(hwnd))
    ::ShowWindow(hwnd, SW_SHOWNORMAL);
  ::SetForegroundWindow(hwnd);
  return form;
}

}  // namespace uninstall
