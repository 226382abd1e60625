#ifndef SETUP_FORMS_WINDOW_ICONS_H_
#define SETUP_FORMS_WINDOW_ICONS_H_

#include <windows.h>

namespace setup {

// The icon resource both setup programs carry (the installer's and the uninstaller's .rc).
constexpr int kProgramIconResource = 107;

// Gives |hwnd| the program's icon at the system's large and small sizes (caption, task bar,
// Alt+Tab). The icons are shared resources: nothing to free.
void SetWindowIcons(HWND hwnd, int icon_resource = kProgramIconResource);

}  // namespace setup

#endif  // SETUP_FORMS_WINDOW_ICONS_H_
