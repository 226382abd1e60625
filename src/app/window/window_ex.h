#ifndef APP_WINDOW_WINDOW_EX_H_
#define APP_WINDOW_WINDOW_EX_H_

#include <windows.h>

#include <string>

#include "base/callback/weak_callback.h"
#include "ui/core/window_impl_base.h"

// The base of the client's own skinned windows (about, settings, domain, update, message box,
// notice). While its native window exists, a window is registered in the windows manager under
// its window class name and its window id, so that any caller can find it again, reuse it, and
// close or destroy every one of them at log-out and quit. It also gives the window the
// application icon.
//
// Create with new; Create registers the object and makes the native window, after which the
// window owns itself (it deletes itself after its final message). Thread: UI thread only.
class WindowEx : public ui::WindowImplBase, public virtual velt::SupportWeakCallback {
 public:
  // The executable's application icon resource.
  static constexpr int kAppIconId = 5;
  // CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, the class style of every client window.
  static constexpr UINT kClientClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;

  WindowEx() = default;
  ~WindowEx() override = default;

  // Registers the window, then creates the native window and sets its icons. Null without any
  // native window when the manager refuses the registration (the client is quitting): the caller
  // still owns the object then.
  HWND Create(HWND parent, const wchar_t* window_name, DWORD style, DWORD ex_style,
              bool layered = true, const RECT& rc = RECT{0, 0, 0, 0}) override;
  // A disabled window (it owns an open modal box) refuses WM_CLOSE and comes forward instead;
  // WM_KILLFOCUS first takes the focus from the focused control.
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  UINT GetClassStyle() const override { return kClientClassStyle; }
  // Leaves the registry; the framework's destroy handling still runs.
  LRESULT OnDestroy(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

  // The id under which the window is registered.
  virtual std::wstring GetWindowId() const = 0;

  // Removes the registry entry of this window's class and id (whichever window is stored there).
  void Unregister();
  // Restores a minimised window, else brings it to the foreground.
  void BringToFront();

  // After Create returned null: deletes |window| when no native window was ever made for it (the
  // caller still owns it then); otherwise the window deletes itself.
  static void DeleteIfNotCreated(WindowEx* window);
};

#endif  // APP_WINDOW_WINDOW_EX_H_
