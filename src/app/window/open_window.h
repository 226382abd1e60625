#ifndef APP_WINDOW_OPEN_WINDOW_H_
#define APP_WINDOW_OPEN_WINDOW_H_

#include <windows.h>

#include <string>

#include "app/window/windows_manager.h"
#include "ui/core/control.h"
#include "ui/core/window.h"

// The open window of type T registered under |class_and_id| (the client's single windows use
// their class name as their id), or null once it is gone. UI thread only.
template <typename T>
T* FindOpenWindow(const wchar_t* class_and_id) {
  ui::WindowImplBase* window = WindowsManager::GetInstance()->GetWindow(class_and_id, class_and_id);
  return window != nullptr && ::IsWindow(window->GetHWND()) ? dynamic_cast<T*>(window) : nullptr;
}

// Shows or hides the control |name| of |window|; nothing when the skin has no such control.
inline void ShowNamedControl(ui::Window* window, const wchar_t* name, bool visible) {
  if (ui::Control* control = window->FindControl(name))
    control->SetVisible(visible);
}

#endif  // APP_WINDOW_OPEN_WINDOW_H_
