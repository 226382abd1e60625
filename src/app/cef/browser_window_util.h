#ifndef APP_CEF_BROWSER_WINDOW_UTIL_H_
#define APP_CEF_BROWSER_WINDOW_UTIL_H_

#include <windows.h>

namespace orbanel_cef {

// The chat helper's browser window keeps its own title and place: its title (at most 1024
// characters) is "CorvaneTessaly聊天助手", compared without regard to case.
bool IsChatHelperWindow(HWND window);

// Restores a minimised window; with |show| a window that is not minimised is shown, and the
// window is brought to the foreground. Without |show| a hidden window stays hidden (only brought
// to the foreground), so a load ending in a window hidden to the tray does not show it.
void BringWindowForward(HWND window, bool show);

}  // namespace orbanel_cef

#endif  // APP_CEF_BROWSER_WINDOW_UTIL_H_
