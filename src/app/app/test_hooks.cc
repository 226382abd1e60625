/*
 * Test-build hooks. ApplyEnvironment reads two environment variables to redirect the user-data
 * folder and to fix the capture-device count. OnMainWindowMessage starts a thread that writes
 * through a null pointer when it sees kCrashMessage.
 */
#include "app/app/test_hooks.h"

#include <cstdlib>
#include <string>

#include "app/utils/app_util.h"
#include "app/voip/voip_manager.h"

namespace test_hooks {
namespace {

DWORD WINAPI CrashingThread(void*) {
  volatile int* nowhere = nullptr;
  *nowhere = 1;
  return 0;
}

}  // namespace

void ApplyEnvironment() {
  wchar_t folder[MAX_PATH] = {};
  const DWORD length = ::GetEnvironmentVariableW(L"TESSALY_TEST_LOCALAPPDATA", folder, MAX_PATH);
  // A return of 0 means the variable is unset, and MAX_PATH or more is the size the value would
  // need; both leave the default folder.
  if (length > 0 && length < MAX_PATH) SetLocalAppDataDirForTesting(folder);
  wchar_t devices[16] = {};
  const DWORD digits = ::GetEnvironmentVariableW(L"TESSALY_TEST_AUDIO_CAPTURE_DEVICES", devices, 16);
  if (digits > 0 && digits < 16) {
    // Text that is not a number gives a count of 0.
    const int count = static_cast<int>(std::wcstol(devices, nullptr, 10));
    VoipManager::SetAudioDeviceCounterForTesting([count] { return count; });
  }
}

void OnMainWindowMessage(UINT message) {
  if (message != kCrashMessage) return;
  // The crash happens on a thread of its own. The handle is closed at once because the thread is
  // never waited on.
  HANDLE thread = ::CreateThread(nullptr, 0, &CrashingThread, nullptr, 0, nullptr);
  if (thread) ::CloseHandle(thread);
}

}  // namespace test_hooks
