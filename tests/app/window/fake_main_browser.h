// The main browser as the shell windows' tests play it: a plain top-level window as its host and
// a record of the scripts run in its page.
#ifndef TESTS_APP_WINDOW_FAKE_MAIN_BROWSER_H_
#define TESTS_APP_WINDOW_FAKE_MAIN_BROWSER_H_

#include <windows.h>

#include <string>
#include <vector>

namespace fake_main_browser {

struct Script {
  std::string code;
  std::string url;
};

// Whether the browser client has a main browser now, its host window, and the scripts run.
extern bool exists;
extern HWND host;
extern std::vector<Script> scripts;

// A visible plain window standing for the main browser window; made once per process.
HWND MakeHostWindow();
// Resets to "a main browser with the host window" and forgets the scripts.
void Reset();

}  // namespace fake_main_browser

#endif  // TESTS_APP_WINDOW_FAKE_MAIN_BROWSER_H_
