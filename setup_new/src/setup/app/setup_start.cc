/*
 * Picks the installer's first window from the start checks. The already-running box ends the
 * program on any answer. The client-running box goes on only with its second button. Otherwise the
 * setup window opens directly.
 */
#include "setup/app/setup_start.h"

#include <windows.h>

#include <cwchar>

#include "base/util/cmd_line_args.h"
#include "setup/app/setup_threads.h"
#include "setup/forms/msg_form.h"
#include "setup/forms/setup_form.h"
#include "setup/main/client_process.h"
#include "setup/main/install_paths.h"

namespace setup {

bool HasUpdateSwitch(const wchar_t* command_line) {
  velt::CmdLineArgs args(command_line);
  for (const wchar_t* arg : args) {
    // Only a "/" switch counts: "/TESSALY-UPDATE=true" matches, "-tessaly-update=true" does not.
    if (arg[0] == L'/' && _wcsicmp(arg + 1, L"tessaly-update=true") == 0)
      return true;
  }
  return false;
}

void ShowSetupForm(bool update_mode) {
  auto* form = new SetupForm(update_mode, GetDefaultInstallDir());
  // Without a window nothing would end the UI loop, so a failed show quits it here.
  if (!ShowSetupWindow(form, L"Tessaly安装程序"))
    PostQuitUiLoop();
}

void ShowFirstWindow(const StartState& state) {
  if (state.already_running) {
    MsgForm::Create()
        ->SetTitle(L"STRING_TIPS")
        .SetContent(L"STRING_SETUP_RUNNING_TIP", true)
        .SetIcon(MsgForm::kWarning)
        .AddButton(L"STRING_OK", false)
        .Show(nullptr, [](MsgBoxRet) { PostQuitUiLoop(); });
    return;
  }
  if (state.client_running) {
    const bool update_mode = state.update_mode;
    MsgForm::Create()
        ->SetTitle(L"STRING_TIPS")
        .SetContent(L"STRING_TESSALY_RUNNING_TIP", true)
        .SetIcon(MsgForm::kWarning)
        .AddButton(L"STRING_SETUP_STOP", true)
        .AddButton(L"STRING_SETUP_AG", false)
        .Show(nullptr, [update_mode](MsgBoxRet answer) {
          // Any answer but the second button ends the program without installing.
          if (answer != kMsgBoxButton2) {
            PostQuitUiLoop();
            return;
          }
          KillRunningClient();
          ShowSetupForm(update_mode);
        });
    return;
  }
  ShowSetupForm(state.update_mode);
}

}  // namespace setup
