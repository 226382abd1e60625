#ifndef UI_CORE_WINDOW_IMPL_BASE_H_
#define UI_CORE_WINDOW_IMPL_BASE_H_

#include <windows.h>

#include <string>

#include "ui/core/event_types.h"
#include "ui/core/window.h"

namespace ui {

class Control;

// The base of every skinned window: a frameless top-level window whose control tree is built at
// WM_CREATE from the skin file that the derived class names, wrapped in the drop shadow. The
// whole window is client area; the base answers the non-client messages itself (sizing
// borders, drag area, rounded region, maximised size), wires the "closebtn", "minbtn",
// "maxbtn" and "restorebtn" buttons, and deletes the object after its final message.
//
// Create derived windows with new and never delete them once Create has made the native window;
// when Create returns null without a native window ever existing (WasNativeWindowCreated() is
// false) the caller still owns the object.
class WindowImplBase : public Window, public IUIMessageFilter {
 public:
  // Skin kinds; only files are used.
  static constexpr int kSkinSourceFile = 1;

  WindowImplBase();
  ~WindowImplBase() override;

  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  std::wstring GetWindowClassName() const override = 0;
  UINT GetClassStyle() const override;
  // "windowclose" listeners, forget the tree, then delete the object.
  void OnFinalMessage(HWND hwnd) override;

  // Runs once after the tree exists and its names are registered, before the window is shown.
  virtual void InitWindow() {}
  virtual int GetSkinSourceType() const { return kSkinSourceFile; }
  virtual std::wstring GetZipFileName() const { return std::wstring(); }
  virtual std::wstring GetResourceName() const { return std::wstring(); }
  // Controls for skin elements of the derived window's own; null for unknown names.
  virtual Control* CreateControl(const std::wstring& name);

  // Handlers: |handled| false lets the window's own handling and the previous procedure run.
  virtual LRESULT OnClose(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnDestroy(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnNcActivate(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnNcCalcSize(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnNcPaint(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnNcHitTest(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnGetMinMaxInfo(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnMouseWheel(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnMouseHover(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnSize(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnChar(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnSysCommand(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnKeyDown(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnKillFocus(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnSetFocus(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnLButtonDown(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnLButtonUp(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnMouseMove(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  // The current style without the caption bits.
  virtual LONG GetStyle();
  // Folder of the skin under the resource root, for example "menu".
  virtual std::wstring GetSkinFolder() = 0;
  // Skin file inside that folder, for example "tray_menu.xml".
  virtual std::wstring GetSkinFile() = 0;

  // The message-filter operation: nothing (the base does not register itself as a filter).
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

  // WM_CREATE: 0, or -1 when the skin cannot be built (after the failure box).
  LRESULT OnCreate();
  // Click listener of the standard caption buttons.
  bool OnButtonClick(EventArgs* event);

  // The hit test for a client point (the body of OnNcHitTest).
  LRESULT HitTest(POINT client_point);

  // Text and caption of the box shown when the skin cannot be loaded.
  static const wchar_t kSkinFailureText[];
  static const wchar_t kSkinFailureCaption[];
};

}  // namespace ui

#endif  // UI_CORE_WINDOW_IMPL_BASE_H_
