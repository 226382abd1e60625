// PLACEHOLDER (see the header).
#include "app/window/later_windows_placeholder.h"

WindowEx* NewDomainWnd(bool) { return nullptr; }
void SetDomainWndSwitching(ui::WindowImplBase*, bool) {}
WindowEx* NewAppSettingForm() { return nullptr; }
WindowEx* NewAboutWnd() { return nullptr; }
