#ifndef APP_WINDOW_DOMAIN_WND_H_
#define APP_WINDOW_DOMAIN_WND_H_

#include <string>

#include "app/window/domain_check.h"
#include "app/window/window_ex.h"
#include "ui/control/checkbox.h"

// Asks for the company code, checks it with the server and, when the server accepts it, saves
// the company's site as the domain ("domain_cof") and closes the client so that it restarts on
// it. Opened by the windows manager on the first run and when the user switches the domain.
//
// UI thread only.
class DomainWnd : public WindowEx {
 public:
  static constexpr int kMaxCodeLength = 50;

  explicit DomainWnd(bool switching) : switching_(switching) {}

  std::wstring GetWindowClassName() const override { return L"DomainWnd"; }
  void InitWindow() override;
  std::wstring GetSkinFolder() override { return L"main_wnd"; }
  std::wstring GetSkinFile() override { return L"domain_wnd.xml"; }
  std::wstring GetWindowId() const override { return L"DomainWnd"; }

  bool OnEvent(ui::EventArgs* event);
  bool OnClick(ui::EventArgs* event);
  // The end of a check: restart on |site| when it was accepted, else show the error line.
  void OnCheckResult(const DomainCheckOutcome& outcome, const std::string& site);

  void set_switching(bool switching) { switching_ = switching; }
  bool switching() const { return switching_; }

 private:
  // Fills the field with the company code of the current domain, when it is under our realm.
  void ShowCurrentCode(const std::string& realm);
  void ShowTip(const std::wstring& text);

  std::wstring postfix_;
  bool switching_;
  ui::CheckBox* use_https_ = nullptr;
};

#endif  // APP_WINDOW_DOMAIN_WND_H_
