/*
 * Picks the uninstaller's first window on the UI thread. A running client process gets a warning
 * box whose Retry re-runs the whole check. A folder refused by ResolveUninstallDir gets an error
 * box. Otherwise the uninstall form opens. Every path that leaves no window open ends with
 * PostQuitUiLoop, so the message loop in wWinMain returns.
 */
#include "UnInstall/app/uninstall_start.h"

#include "UnInstall/app/uninstall_dir.h"
#include "UnInstall/window/uninstall_form.h"
#include "base/log/log.h"
#include "base/util/string_util.h"
#include "setup/app/setup_threads.h"
#include "setup/forms/msg_form.h"
#include "setup/main/client_process.h"
#include "setup/main/install_paths.h"

namespace uninstall {

const wchar_t kNoInstallDirText[] = L"未找到CorvaneTessaly的安装目录，卸载无法继续。";

namespace {

void ShowNoInstallDirBox(const std::wstring& dir_argument) {
  VLOG(LV_ERR, "uninstall path refused: %s", velt::UTF16ToUTF8(dir_argument).c_str());
  setup::MsgForm::Create()
      ->SetTitle(L"STRING_TIPS")
      .SetContent(kNoInstallDirText, false)
      .SetIcon(setup::MsgForm::kError)
      .AddButton(L"STRING_OK", false)
      .Show(nullptr, [](setup::MsgBoxRet) { setup::PostQuitUiLoop(); });
}

void ShowClientRunningBox(const std::wstring& dir_argument) {
  setup::MsgForm::Create()
      ->SetTitle(L"STRING_TIPS")
      .SetContent(L"STRING_TESSALY_RUNNING_TIP", true)
      .SetIcon(setup::MsgForm::kWarning)
      .AddButton(L"STRING_NO", true)
      .AddButton(L"STRING_RETRY", false)
      .Show(nullptr, [dir_argument](setup::MsgBoxRet answer) {
        // Button 2 is the second button added, Retry, which re-enters ShowFirstWindow and checks
        // the process again. No, or any other answer, ends the loop.
        if (answer == setup::kMsgBoxButton2)
          ShowFirstWindow(dir_argument);
        else
          setup::PostQuitUiLoop();
      });
}

}  // namespace

void ShowFirstWindow(const std::wstring& dir_argument) {
  if (setup::FindProcessIdByName(L"tessaly.exe") != setup::kNoProcessId) {
    ShowClientRunningBox(dir_argument);
    return;
  }
  const std::wstring dir =
      ResolveUninstallDir(dir_argument, setup::LoadPreviousInstallDir(), FolderExists);
  if (dir.empty()) {
    ShowNoInstallDirBox(dir_argument);
    return;
  }
  // With no form shown nothing would end the UI loop, so it is quit here.
  if (ShowUninstallForm(dir) == nullptr)
    setup::PostQuitUiLoop();
}

}  // namespace uninstall
