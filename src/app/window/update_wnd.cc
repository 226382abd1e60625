/*
 * Drives the update window from the offer to the install. A click or an immediate start switches
 * to the download face, and StartDownload first checks the update flag and the address, then
 * streams the installer to a user file. The HTTP library's reports reach the window only through
 * PostToDownload, which drops them when the window is gone or a newer download has started. A
 * complete 200 download writes the update flag with the offered version. Installing verifies the
 * installer and asks the manager to quit; a refused installer is deleted and the failure face is
 * shown.
 */
#include "app/window/update_wnd.h"

#include "app/service/http_call.h"
#include "app/utils/app_util.h"
#include "app/utils/local_update.h"
#include "app/utils/server_conf.h"
#include "app/utils/update_url_check.h"
#include "app/window/main_browser.h"
#include "app/window/open_window.h"
#include "app/window/windows_manager.h"
#include "base/file/file_util.h"
#include "base/log/log.h"
#include "base/util/string_util.h"
#include "include/base/cef_bind.h"
#include "include/wrapper/cef_closure_task.h"
#include "ui/control/button.h"
#include "ui/control/label.h"
#include "ui/control/progress.h"
#include "ui/core/box.h"
#include "ui/utils/ui_string_util.h"

namespace {

// Every download gets a number, so that the reports of a download started by a closed window
// never reach a later one.
int g_download_sequence = 0;

// The window is looked up anew under its registered name each time, so posted steps carry no
// window pointer that could outlive the window.
UpdateWnd* FindUpdateWnd() { return FindOpenWindow<UpdateWnd>(L"UpdateWnd"); }

// Runs |step| on the UI thread with the update window, when it still runs download |download|.
template <typename Step>
void PostToDownload(int download, Step step) {
  // The check runs when the task runs on the UI thread, not when it is posted: once download 2 has
  // started, a late progress report of download 1 is dropped.
  CefPostTask(TID_UI, base::Bind([download, step] {
                UpdateWnd* window = FindUpdateWnd();
                if (window != nullptr && download == g_download_sequence)
                  step(window);
              }));
}

}  // namespace

UpdateWnd::UpdateWnd(int version, const std::string& version_str, const std::string& url,
                     bool start_at_once)
    : version_(version), version_str_(version_str), url_(url), start_at_once_(start_at_once) {}

void UpdateWnd::InitWindow() {
  // BindWeak makes the click handler a no-op once this window object is destroyed.
  if (auto* root = dynamic_cast<ui::Box*>(GetRoot()))
    root->AttachBubbledEvent(ui::EventType::Click, BindWeak(&UpdateWnd::OnClick, this));
  if (auto* label = dynamic_cast<ui::Label*>(FindControl(L"label_version"))) {
    if (!version_str_.empty())
      label->SetText(velt::UTF8ToUTF16(version_str_));  // the offer's own text, as it reads
  }
  // An immediate start skips the offer face and downloads at once.
  if (start_at_once_) {
    ShowFace(L"download_progress");
    StartDownload();
  }
}

bool UpdateWnd::OnClick(ui::EventArgs* event) {
  // A click without a sender has an empty name and matches no button; every click is reported
  // handled.
  const std::wstring name = event->sender != nullptr ? event->sender->GetName() : L"";
  if (name == L"btn_update" || name == L"btn_retry") {
    ShowFace(L"download_progress");
    StartDownload();
  } else if (name == L"btn_cancel" || name == L"btn_fail_cancel") {
    Close(0);
  } else if (name == L"btn_install") {
    StartInstallerAndQuit();
  }
  return true;
}

void UpdateWnd::ShowFace(const wchar_t* face) {
  // Exactly one of the four faces is visible afterwards; a face name outside this list hides them
  // all.
  for (const wchar_t* name : {L"update_notice", L"download_progress", L"download_install",
                              L"download_failed"})
    ShowNamedControl(this, name, std::wstring(name) == face);
}

void UpdateWnd::StartDownload() {
  const int client_version = ServerConf::GetInstance()->GetClientVersion();
  const int flag_version = ReadUpdateFlagVersion();
  // A flag from an earlier complete download that names at least the running version means the
  // installer is already on disk. For example, flag 120 with client 118 installs, and a flag of 0
  // or less always downloads.
  if (flag_version > 0 && flag_version >= client_version) {
    StartInstallerAndQuit();
    return;
  }
  // The address is trimmed before it is checked and downloaded, so url() returns the trimmed form
  // from here on.
  url_ = velt::UTF16ToUTF8(ui::TrimLanguageBlanks(velt::UTF8ToUTF16(url_)));
  if (auto* bar = dynamic_cast<ui::Progress*>(FindControl(L"progress_downlaod")))
    bar->SetValue(0);
  if (auto* pos = dynamic_cast<ui::Label*>(FindControl(L"label_pos")))
    pos->SetText(L"");
  // The download is numbered before the address check, so a refused address also silences any
  // earlier download that is still running.
  const int download = ++g_download_sequence;
  // The installer is code that will run: it comes only over https unless the server
  // configuration allows http (test servers).
  if (!IsUpdateDownloadUrl(url_, ServerConf::GetInstance()->GetUpdateAllowHttp())) {
    VLOG(LV_ERR, "update download refused, not an allowed address: %s", url_.c_str());
    ShowFailure(L"下载地址无效，请稍后重试");
    return;
  }
  HttpCall call;
  call.url = url_;
  call.timeout_ms = kDownloadTimeoutMs;
  const std::wstring path = GetUserFilePath(kUserFileUpdateInstaller);
  // Only plain values are captured because the completion may run after the window is gone, so
  // nothing captures this.
  const int version = version_;
  StartHttpDownload(
      call, path,
      [download, version](bool ok, int code) {
        // Only a complete 200 answer is an installer; an error page is no download.
        const bool downloaded = ok && code == 200;
        PostToDownload(download, [downloaded, code, version](UpdateWnd* window) {
          if (!downloaded) {
            window->ShowDownloadFailed(code);
            return;
          }
          // The flag is written only after a complete download, so a later StartDownload for the
          // same version goes straight to the installer.
          WriteUpdateFlag(version);
          window->ShowDownloadDone();
        });
      },
      [download](double, double, double total, double received) {
        // Reports with an unknown total or nothing received are dropped, which also avoids
        // dividing by zero. For example, 512 of 2048 bytes posts 25.
        if (total > 0 && received > 0) {
          const int percent = static_cast<int>(received * 100 / total);
          PostToDownload(download,
                         [percent](UpdateWnd* window) { window->ShowDownloadProgress(percent); });
        }
      });
}

void UpdateWnd::ShowDownloadProgress(int percent) {
  // A final report of 100 is ignored, so the bar never shows full before the completion's 200
  // check.
  if (percent < 1 || percent > 99)
    return;
  if (auto* bar = dynamic_cast<ui::Progress*>(FindControl(L"progress_downlaod")))
    bar->SetValue(percent);
  if (auto* pos = dynamic_cast<ui::Label*>(FindControl(L"label_pos")))
    pos->SetText(velt::StringPrintfW(L"%d%%", percent));
}

void UpdateWnd::ShowDownloadDone() { ShowFace(L"download_install"); }

void UpdateWnd::ShowDownloadFailed(int code) {
  ShowFailure(velt::StringPrintfW(L"%s %d", L"下载失败，错误码：", code));
}

void UpdateWnd::ShowFailure(const std::wstring& line) {
  if (auto* tip = dynamic_cast<ui::Label*>(FindControl(L"label_fail")))
    tip->SetText(line);
  ShowFace(L"download_failed");
}

void UpdateWnd::StartInstallerAndQuit() {
  std::string reason;
  // When the start is refused, StartVerifiedInstaller fills reason, which is only logged.
  if (!StartVerifiedInstaller(reason)) {
    // A refused installer is never tried again: it is gone, and so is the flag that names it.
    VLOG(LV_ERR, "update installer not started: %s", reason.c_str());
    DeleteUpdateFiles();
    ShowFailure(L"安装包校验失败，请重新下载");
    return;
  }
  WindowsManager* manager = WindowsManager::GetInstance();
  // force_quit is already set when OnQuit posts WM_CLOSE to the main window.
  manager->force_quit = true;
  manager->OnQuit();
}

void OpenUpdateWindow(int version, const std::string& version_str, const std::string& url,
                      bool start_at_once) {
  // Only one update window exists at a time: a second offer raises the open one, and its own
  // version and address are not used.
  if (UpdateWnd* open = FindUpdateWnd()) {
    open->BringToFront();
    return;
  }
  auto* window = new UpdateWnd(version, version_str, url, start_at_once);
  // An immediate start is unowned and titled with the class name; an offer is owned by the main
  // window.
  HWND owner = start_at_once ? nullptr : main_browser::GetHostWindow();
  HWND hwnd = window->Create(owner, start_at_once ? L"UpdateWnd" : L"程序更新",
                             WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, 0);
  // Null means either a registration refused while quitting or a failed native window;
  // DeleteIfNotCreated frees the object only when the window has not taken ownership of itself.
  if (hwnd == nullptr) {
    WindowEx::DeleteIfNotCreated(window);
    return;
  }
  window->CenterWindow();
  ::ShowWindow(hwnd, SW_SHOWNORMAL);
}

bool WriteUpdateFlag(int version) {
  const std::string text = std::to_string(version);
  // A short write counts as failure; for example, version 120 must write exactly 3 bytes.
  return velt::WriteWholeFile(GetUserFilePath(kUserFileUpdateFlag), text) ==
         static_cast<int64_t>(text.size());
}
