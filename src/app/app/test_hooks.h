#ifndef APP_APP_TEST_HOOKS_H_
#define APP_APP_TEST_HOOKS_H_

// Hooks of the test build only (TESSALY_TEST_HOOKS; the shipped build has none of this).
//
// - TESSALY_TEST_LOCALAPPDATA=<folder with a trailing "\"> in the environment: the user-data
//   folder lives there, so each whole-program test has a fresh one.
// - TESSALY_TEST_AUDIO_CAPTURE_DEVICES=<n>: the microphone check before a VoIP log-in counts n
//   capture devices, whatever the machine has.
// - Message kCrashMessage posted to the main browser window: a worker thread meets an access
//   violation, so the crash filter runs as it would for a real crash.

#include <windows.h>

namespace test_hooks {

constexpr UINT kCrashMessage = WM_APP + 0x7E5;

// Called first thing in every process.
void ApplyEnvironment();

// Called by the main window procedure for messages it passes on.
void OnMainWindowMessage(UINT message);

}  // namespace test_hooks

#endif  // APP_APP_TEST_HOOKS_H_
