#ifndef APP_UTILS_APP_START_H_
#define APP_UTILS_APP_START_H_

#include "app/utils/update_check_state.h"

// Starts what needs a running UI thread once the main browser exists: skin resources, windows
// manager and tray icon (with the chat assistant's toggle), the HTTP library and the automatic
// update check. UI thread, once.
void InitAfterBrowserCreated();

// Takes it all down again after the last browser closed, before the message loop quits: the
// threaded file dialogs, VoIP, tray icon, client windows, HTTP library, fonts and GDI+. UI thread,
// once.
void QuitCleanup();

#endif  // APP_UTILS_APP_START_H_
