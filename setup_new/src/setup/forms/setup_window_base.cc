/*
 * Gives the setup programs' windows their shared behaviour on the UI library's window base, and
 * the helper that creates and shows one. FindControls, Notify and OnWindowGone are the derived
 * window's hooks. InitWindow wires them up, Esc becomes the window's own close, and the final
 * message ends the program one task later.
 */
#include "setup/forms/setup_window_base.h"

#include "base/thread/framework_thread.h"
#include "base/thread/thread_registry.h"
#include "base/time/time_delta.h"
#include "setup/app/setup_threads.h"
#include "setup/forms/window_icons.h"
#include "ui/control/label.h"
#include "ui/control/progress.h"
#include "ui/core/box.h"

namespace setup {

void SetupWindowBase::InitWindow() {
  SetWindowIcons(GetHWND());
  if (auto* root = dynamic_cast<ui::Box*>(GetRoot()))
    root->AttachBubbledEvent(ui::EventType::All,
                             BindWeak([this](ui::EventArgs* e) { return Notify(e); }));
  // The progress controls are found before FindControls, which may start work that reports
  // progress at once.
  progress_ = FindControl(std::wstring(L"progress"));
  progress_pos_ = FindControl(std::wstring(L"progress_pos"));
  FindControls();
}

LRESULT SetupWindowBase::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_KEYDOWN && wparam == VK_ESCAPE) {
    PostCloseByWindow();
    return 0;
  }
  return WindowImplBase::HandleMessage(message, wparam, lparam);
}

void SetupWindowBase::PostCloseByWindow() {
  if (::IsWindow(GetHWND()))
    ::PostMessageW(GetHWND(), WM_CLOSE, kCloseByWindow, 0);
}

void SetupWindowBase::SetProgress(unsigned int percent) {
  if (auto* progress = dynamic_cast<ui::Progress*>(progress_))
    progress->SetValue(percent);
  if (auto* label = dynamic_cast<ui::Label*>(progress_pos_))
    label->SetText(std::to_wstring(percent) + L"%");
}

void SetupWindowBase::OnFinalMessage(HWND hwnd) {
  OnWindowGone();
  // The weak binding drops the task if the window object is gone by then.
  auto finish = BindWeak([this, hwnd]() { FinishFinalMessage(hwnd); });
  velt::ThreadRegistry::PostDelayedTaskOnCurrentThread([finish]() { finish(); },
                                                       velt::TimeDelta());
}

void SetupWindowBase::FinishFinalMessage(HWND hwnd) {
  // The quit is posted only when this thread runs a framework loop.
  if (velt::FrameworkThread::Current() != nullptr)
    PostQuitUiLoop();
  WindowImplBase::OnFinalMessage(hwnd);
}

bool ShowSetupWindow(SetupWindowBase* form, const wchar_t* title) {
  HWND hwnd = form->Create(nullptr, title,
                           WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, 0, true,
                           RECT{});
  if (hwnd == nullptr) {
    // The form is deleted here only when no native window ever existed. Otherwise its own
    // final-message path handles it.
    if (ui::Window::NoNativeWindowMade())
      delete form;
    return false;
  }
  form->CenterWindow();
  if (::IsWindow(hwnd))
    ::ShowWindow(hwnd, SW_SHOWNORMAL);
  ::SetForegroundWindow(hwnd);
  return true;
}

}  // namespace setup
