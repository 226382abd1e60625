#ifndef UI_CONTROL_MENU_H_
#define UI_CONTROL_MENU_H_

#include <windows.h>

#include <string>

#include "ui/control/list_element.h"
#include "ui/core/window_impl_base.h"

namespace ui {

// A skinned popup menu: a borderless, top-most, layered tool window built from a skin file of the
// "menu" folder, placed at a screen point inside the monitor, brought to the foreground and
// closed when it loses the focus, on Escape or after an item click. It deletes itself after its
// final message.
class CMenuWnd : public WindowImplBase {
 public:
  enum PopupDirection : int {
    kPopupDown = 0,  // below the point; above it when the monitor has no room below
    kPopupUp = 1,    // above the point when there is room, else below
  };

  CMenuWnd(const std::wstring& skin_file, POINT point, int direction);

  // Creates the window (its skin builds the items) and shows it.
  void Init(HWND parent = nullptr);
  // Places the menu at its point inside the monitor and brings it to the foreground.
  void Show();

  // The menu's top-left for content of |size| at |point| inside |monitor|.
  static POINT PlaceMenu(POINT point, SIZE size, int direction, const RECT& monitor);

  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  std::wstring GetWindowClassName() const override { return L"MenuWnd"; }
  Control* CreateControl(const std::wstring& name) override;
  std::wstring GetSkinFolder() override { return L"menu"; }
  std::wstring GetSkinFile() override { return skin_file_; }

  POINT GetPoint() const { return point_; }

 private:
  HWND parent_ = nullptr;
  POINT point_;
  int direction_;
  std::wstring skin_file_;
};

// A menu item: a list element that closes its menu after a click.
class CMenuElementUI : public ListContainerElement {
 public:
  // Single line, vertically centred, left aligned, end ellipsis, no clipping.
  static constexpr UINT kMenuTextStyle = 0x8124;

  CMenuElementUI();

  bool ButtonUp(EventArgs* event) override;
};

}  // namespace ui

#endif  // UI_CONTROL_MENU_H_
