#ifndef APP_APP_RESTART_APP_H_
#define APP_APP_RESTART_APP_H_

#include <string>

// Starts the running executable again with |params| (the one way the client restarts itself:
// after a domain switch, and from the crash box).
void RestartApp(const std::wstring& params);

#endif  // APP_APP_RESTART_APP_H_
