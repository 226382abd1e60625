#include "app/app/test_hooks.h"

#include <string>

#include "app/utils/app_util.h"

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
  if (length > 0 && length < MAX_PATH) SetLocalAppDataDirForTesting(folder);
}

void OnMainWindowMessage(UINT message) {
  if (message != kCrashMessage) return;
  HANDLE thread = ::CreateThread(nullptr, 0, &CrashingThread, nullptr, 0, nullptr);
  if (thread) ::CloseHandle(thread);
}

}  // namespace test_hooks
