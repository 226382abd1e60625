#ifndef APP_WINDOW_TRAY_MENU_H_
#define APP_WINDOW_TRAY_MENU_H_

#include "app/window/tray_icon_delegate.h"
#include "app/window/window_ex.h"
#include "ui/control/menu.h"

// Opens the tray menu ("menu\tray_menu.xml") at the screen point (x, y), above it when there is
// room: chat assistant, show window, switch domain, settings, about, quit. |delegate| is kept for
// the quit item. The menu deletes itself when it closes; the result is valid until then (null
// when the menu could not be made).
ui::CMenuWnd* ShowTrayMenu(MainTrayMenuDelegate* delegate, int x, int y);

// Opens a single client window or brings the open one forward: |make| makes a new one, which is
// created with |title| and no owner, centred and shown.
void ShowSingleWindow(const wchar_t* class_name, const wchar_t* title, WindowEx* (*make)());

#endif  // APP_WINDOW_TRAY_MENU_H_
