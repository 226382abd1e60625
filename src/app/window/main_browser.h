#ifndef APP_WINDOW_MAIN_BROWSER_H_
#define APP_WINDOW_MAIN_BROWSER_H_

#include <windows.h>

#include <string>

// What the shell windows need of the browser client: whether the main browser exists, its host
// window, and running script in its main frame. The client program links the implementation over
// orbanel_cef::ClientHandler (main_browser.cc); the window tests link a recording one.
//
// Thread: the engine's UI thread only.
namespace main_browser {

// True while the browser client has a main browser.
bool Exists();
// The main browser's host window; null without a main browser (the handle may be stale: callers
// check IsWindow).
HWND GetHostWindow();
// Runs |script| (UTF-8) in the main frame with |url| as its script address, or the frame's
// current address when |url| is empty, from line 0. Nothing without a main browser.
void RunScript(const std::string& script, const std::string& url);

}  // namespace main_browser

#endif  // APP_WINDOW_MAIN_BROWSER_H_
