#ifndef APP_WINDOW_LATER_WINDOWS_PLACEHOLDER_H_
#define APP_WINDOW_LATER_WINDOWS_PLACEHOLDER_H_

// PLACEHOLDER for windows and services that later work adds: the domain, settings and about
// windows. The shell calls them through these few functions, which open
// nothing yet; each later piece replaces its entry with the real call.

#include "app/window/window_ex.h"

// A new domain window remembering |switching|; null while there is none.
WindowEx* NewDomainWnd(bool switching);
// Stores |switching| in an open domain window.
void SetDomainWndSwitching(ui::WindowImplBase* window, bool switching);
// A new settings window, or null.
WindowEx* NewAppSettingForm();
// A new about window, or null.
WindowEx* NewAboutWnd();

#endif  // APP_WINDOW_LATER_WINDOWS_PLACEHOLDER_H_
