// UnInstall.exe: removes the client's shortcuts, files, optionally the user's data, and its
// registry entries. Started from the install folder, it first restarts itself from a copy.
#include <windows.h>

#include "UnInstall/app/uninstall_self_copy.h"
#include "UnInstall/app/uninstall_start.h"
#include "base/log/log.h"
#include "setup/app/setup_process.h"
#include "setup/app/setup_threads.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const auto at_exit = setup::BeginSetupProcess();

  const uninstall::UninstallArgs args = uninstall::ParseUninstallArgs(::GetCommandLineW());
  if (!args.from_copy && uninstall::CopySelfAndStart())
    return 0;
  VLOG(LV_APP, "------- start uninstall -------");
  VLOG(LV_APP, "app: run message loop");
  {
    const std::wstring dir = args.dir;
    setup::MainThread main_thread([dir]() { uninstall::ShowFirstWindow(dir); });
    main_thread.RunOnCurrentThread(velt::kUILoop);
  }
  VLOG(LV_APP, "app: leave message loop");
  return 0;
}
