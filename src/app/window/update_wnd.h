#ifndef APP_WINDOW_UPDATE_WND_H_
#define APP_WINDOW_UPDATE_WND_H_

#include <string>

#include "app/window/window_ex.h"

namespace ui {
class EventArgs;
}

// The update window: shows the offered version, downloads the installer into "update.exe" of
// the user-data folder with its progress, and on the user's word hands over to the installer
// (verified first) and closes the client. Its three faces share one place: the offer
// ("update_notice"), the download ("download_progress") and ready ("download_install").
//
// UI thread only; the download's reports arrive on the HTTP library's threads and only post.
class UpdateWnd : public WindowEx {
 public:
  static constexpr int kDownloadTimeoutMs = 30000;

  UpdateWnd(int version, const std::string& version_str, const std::string& url,
            bool start_at_once);

  std::wstring GetWindowClassName() const override { return L"UpdateWnd"; }
  void InitWindow() override;
  std::wstring GetSkinFolder() override { return L"update_wnd"; }
  std::wstring GetSkinFile() override { return L"update_wnd.xml"; }
  std::wstring GetWindowId() const override { return L"UpdateWnd"; }

  void StartDownload();
  // Percent 1 to 99 moves the bar; anything else nothing (only the completion ends a download).
  void ShowDownloadProgress(int percent);
  // The download has completed: the install face.
  void ShowDownloadDone();
  // The download failed with the library's |code|: the failure line with a retry.
  void ShowDownloadFailed(int code);
  // Verifies and starts the installer, then closes the client; a refused or failed start keeps
  // the client running and says so.
  void StartInstallerAndQuit();

  const std::string& url() const { return url_; }

 private:
  bool OnClick(ui::EventArgs* event);
  void ShowFace(const wchar_t* face);
  void ShowFailure(const std::wstring& line);

  int version_;
  std::string version_str_;
  std::string url_;
  bool start_at_once_;
};

// Opens the update window for an offer, or raises the open one.
void OpenUpdateWindow(int version, const std::string& version_str, const std::string& url,
                      bool start_at_once);

// Writes |version| as decimal text into "update_flag"; false when the file cannot be written.
bool WriteUpdateFlag(int version);

#endif  // APP_WINDOW_UPDATE_WND_H_
