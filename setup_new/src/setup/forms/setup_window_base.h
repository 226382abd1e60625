#ifndef SETUP_FORMS_SETUP_WINDOW_BASE_H_
#define SETUP_FORMS_SETUP_WINDOW_BASE_H_

#include <string>

#include "ui/core/window_impl_base.h"

namespace ui {
class Control;
struct EventArgs;
}  // namespace ui

namespace setup {

// What the installer's and the uninstaller's one window share: the window class and skin file
// (each program's skin archive holds its own "form/setup_form.xml"), the program icon, Esc as
// the window's own close, the progress bar with its percent label, and the end of the program
// once the window is gone.
//
// Thread: thread 1. A derived window is made with new and deletes itself after its final
// message.
class SetupWindowBase : public ui::WindowImplBase {
 public:
  std::wstring GetWindowClassName() const override { return L"SetupForm"; }
  UINT GetClassStyle() const override { return CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS; }
  std::wstring GetSkinFolder() override { return L"form"; }
  std::wstring GetSkinFile() override { return L"setup_form.xml"; }
  // Sets the icons, sends every event the root bubbles to Notify, finds the progress controls,
  // then calls FindControls.
  void InitWindow() override;
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  // Calls OnWindowGone at once; the window is deleted, and thread 1's loop told to quit, from a
  // task posted behind it, so that the message that destroyed the window returns first.
  void OnFinalMessage(HWND hwnd) override;

  // The bar "progress" at |percent| and its label "progress_pos" as "<percent>%".
  void SetProgress(unsigned int percent);

 protected:
  // WM_CLOSE's wparam for the window's own closes (its buttons, Esc); the system menu and
  // Alt+F4 send 0.
  static constexpr WPARAM kCloseByWindow = 1;

  // Posts the window's own close (Esc does it too); nothing once the window is gone.
  void PostCloseByWindow();

  virtual void FindControls() = 0;
  virtual bool Notify(ui::EventArgs* event) = 0;
  // The window is destroyed: stop what still reports to it.
  virtual void OnWindowGone() = 0;

 private:
  void FinishFinalMessage(HWND hwnd);

  ui::Control* progress_ = nullptr;
  ui::Control* progress_pos_ = nullptr;
};

// Creates |form| as a captioned, sizable window titled |title|, centres, shows and brings it to
// the front. False when no window was made; |form| must not be used then (it is gone).
bool ShowSetupWindow(SetupWindowBase* form, const wchar_t* title);

}  // namespace setup

#endif  // SETUP_FORMS_SETUP_WINDOW_BASE_H_
