// tessalysetup.exe: installs the client for all users; also the client's update package.
#include <windows.h>

#include "base/log/log.h"
#include "setup/app/setup_process.h"
#include "setup/app/setup_start.h"
#include "setup/app/setup_threads.h"
#include "setup/main/client_process.h"

namespace {

const wchar_t kSingleInstanceMutex[] = L"RunOnlyOneOrbanelSetupInstance";
constexpr int kClientWaitRetries = 30;
constexpr DWORD kClientWaitMs = 100;

bool IsClientStopped() { return setup::FindProcessIdByName(L"tessaly.exe") == setup::kNoProcessId; }

// The mutex stays open (never closed) so that it exists as long as this process.
bool AnotherInstallerRuns() {
  HANDLE mutex = ::CreateMutexW(nullptr, TRUE, kSingleInstanceMutex);
  if (mutex == nullptr)
    return true;
  if (::GetLastError() == ERROR_ALREADY_EXISTS) {
    ::CloseHandle(mutex);
    return true;
  }
  return false;
}

// An update gives the client about three seconds to end by itself.
bool ClientStillRuns(bool update_mode) {
  bool stopped = IsClientStopped();
  for (int retries = 0; !stopped && update_mode && retries < kClientWaitRetries; ++retries) {
    ::Sleep(kClientWaitMs);
    stopped = IsClientStopped();
  }
  return !stopped;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const auto at_exit = setup::BeginSetupProcess();

  setup::StartState state;
  state.update_mode = setup::HasUpdateSwitch(::GetCommandLineW());
  VLOG(LV_APP, "------- start setup -------");
  VLOG(LV_APP, "app: run message loop");
  state.already_running = AnotherInstallerRuns();
  state.client_running = ClientStillRuns(state.update_mode);
  {
    setup::MainThread main_thread([state]() { setup::ShowFirstWindow(state); });
    main_thread.RunOnCurrentThread(velt::kUILoop);
  }
  VLOG(LV_APP, "app: leave message loop");
  return 0;
}
