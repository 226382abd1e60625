#ifndef APP_WINDOW_ABOUT_WND_H_
#define APP_WINDOW_ABOUT_WND_H_

#include <string>

#include "app/window/update_check.h"
#include "app/window/window_ex.h"
#include "ui/control/button.h"

// The about window: the client's version, a manual update check when it opens and on its
// button, the way to a newer version through the update window, and one support function: the
// third click on the version line packs the client's logs into a ZIP archive on the desktop.
//
// UI thread only; the packing runs on the engine's file thread and posts back.
class AboutWnd : public WindowEx {
 public:
  // Clicks on the version line before the third one packs the logs.
  static constexpr int kClicksBeforePacking = 2;

  AboutWnd() = default;

  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  std::wstring GetWindowClassName() const override { return L"AboutWnd"; }
  void InitWindow() override;
  std::wstring GetSkinFolder() override { return L"about"; }
  std::wstring GetSkinFile() override { return L"about.xml"; }
  std::wstring GetWindowId() const override { return L"AboutWnd"; }

  // The result of a manual check; a failed check says so and allows another.
  void ShowUpdateResult(const UpdateCheckResult& result);
  // The packing has ended: the version line works again.
  void OnLogsPacked();

  int click_count() const { return click_count_; }

 private:
  bool OnClick(ui::EventArgs* event);
  void StartCheck();
  void ShowVersionLine();

  std::string url_;
  ui::Control* loading_ = nullptr;
  ui::Button* version_button_ = nullptr;
  int click_count_ = 0;
  std::wstring client_version_;
  std::string version_;
  std::string version_str_;
};

// The archive's place on the desktop: "<desktop>Tessaly客户端日志.zip".
std::wstring DesktopLogArchivePath();

// Hands the manual check's |result| to the about window when it is open.
void ShowManualUpdateResult(const UpdateCheckResult& result);

// Copies the packed |archive| to the desktop, deletes it, and tells the about window (file
// thread; the window part is posted to the UI thread).
void HandleLogArchive(const std::wstring& archive);

#endif  // APP_WINDOW_ABOUT_WND_H_
