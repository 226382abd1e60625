#ifndef SETUP_APP_SETUP_START_H_
#define SETUP_APP_SETUP_START_H_

#include <string>

namespace setup {

// What the installer found before its loop started.
struct StartState {
  bool already_running = false;  // another installer holds the single-instance mutex
  bool client_running = false;   // a client was still found after the wait
  bool update_mode = false;      // "/tessaly-update=true"
};

// True when the command line has the update switch ("/tessaly-update=true", any case).
bool HasUpdateSwitch(const wchar_t* command_line);

// The first window on thread 1: the already-running box, the client-running box, or the setup
// window.
void ShowFirstWindow(const StartState& state);

// Creates, centres and shows the setup window.
void ShowSetupForm(bool update_mode);

}  // namespace setup

#endif  // SETUP_APP_SETUP_START_H_
