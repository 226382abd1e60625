/*
 * Builds the tray menu from its skin and wires each named item to an action that runs when the
 * item is chosen. The quit item reaches the delegate through a file-level pointer, set on each
 * ShowTrayMenu call, because item actions are plain function pointers that cannot capture it.
 * Settings and about open through ShowSingleWindow, which reuses an open window of that class
 * instead of making a second one.
 */
#include "app/window/tray_menu.h"

#include "app/service/setting_service.h"
#include "app/window/about_wnd.h"
#include "app/window/app_setting_form.h"
#include "app/window/tray_chat_item.h"
#include "app/window/window_ex.h"
#include "app/window/windows_manager.h"
#include "ui/control/label.h"

namespace {

MainTrayMenuDelegate* menu_delegate = nullptr;

// Runs |action| when the menu element |name| is chosen.
void OnChosen(ui::CMenuWnd* menu, const wchar_t* name, void (*action)()) {
  if (ui::Control* item = menu->FindControl(name)) {
    item->AttachSelect([action](ui::EventArgs*) {
      action();
      return true;
    });
  }
}

void ShowChatHelperItem(ui::CMenuWnd* menu) {
  if (ui::Control* item = menu->FindControl(L"chat_helper"))
    item->SetVisible(tray_chat_item::IsAvailable());
  // "chatHelperOpen" is false while the assistant is shown.
  auto* label = dynamic_cast<ui::Label*>(menu->FindControl(L"chat_helper_item"));
  // The label's text changes only when the setting reads false; otherwise the skin's text stays.
  if (label != nullptr && !SettingService::GetInstance()->GetBool("chatHelperOpen"))
    label->SetText(L"关闭聊天助手");
}

}  // namespace

void ShowSingleWindow(const wchar_t* class_name, const wchar_t* title, WindowEx* (*make)()) {
  ui::WindowImplBase* open = WindowsManager::GetInstance()->GetWindow(class_name, class_name);
  // An open window is restored when minimised, and otherwise only brought forward.
  if (open != nullptr && ::IsWindow(open->GetHWND())) {
    if (::IsIconic(open->GetHWND()))
      ::ShowWindow(open->GetHWND(), SW_RESTORE);
    else
      ::SetForegroundWindow(open->GetHWND());
    return;
  }
  WindowEx* window = make();
  if (window == nullptr)
    return;
  HWND hwnd = window->Create(nullptr, title, WindowsManager::kShellWindowStyle, 0, true);
  // When creation fails, the object is passed to DeleteIfNotCreated rather than shown.
  if (hwnd == nullptr) {
    WindowEx::DeleteIfNotCreated(window);
    return;
  }
  window->CenterWindow();
  ::ShowWindow(hwnd, SW_SHOWNORMAL);
}

ui::CMenuWnd* ShowTrayMenu(MainTrayMenuDelegate* delegate, int x, int y) {
  menu_delegate = delegate;
  auto* menu = new ui::CMenuWnd(L"tray_menu.xml", POINT{x, y}, ui::CMenuWnd::kPopupUp);
  menu->Init(nullptr);
  // When the menu has no native window, it is deleted only if the UI layer reports that none was
  // made, and null is returned either way.
  if (!::IsWindow(menu->GetHWND())) {
    if (ui::Window::NoNativeWindowMade())
      delete menu;
    return nullptr;
  }
  ShowChatHelperItem(menu);
  OnChosen(menu, L"chat_helper", [] { tray_chat_item::Toggle(); });
  OnChosen(menu, L"display_main", [] { WindowsManager::GetInstance()->ActivateMainWindow(); });
  OnChosen(menu, L"switch_realm", [] { WindowsManager::GetInstance()->ShowDomainWnd(true); });
  OnChosen(menu, L"set", [] {
    ShowSingleWindow(L"AppSettingForm", L"设置",
                     []() -> WindowEx* { return new AppSettingForm(); });
  });
  OnChosen(menu, L"about", [] {
    ShowSingleWindow(L"AboutWnd", L"关于CorvaneTessaly",
                     []() -> WindowEx* { return new AboutWnd(); });
  });
  OnChosen(menu, L"quit", [] {
    if (menu_delegate != nullptr)
      menu_delegate->OnQuit();
  });
  menu->Show();
  return menu;
}
