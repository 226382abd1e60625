// The shell windows' tests: the real theme and language file, the engine's UI-thread tasks,
// message pumping, clicks posted to skinned windows and screenshots of what a person sees.
#ifndef TESTS_APP_WINDOW_SHELL_TEST_UTIL_H_
#define TESTS_APP_WINDOW_SHELL_TEST_UTIL_H_

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <functional>
#include <string>

#include "include/cef_app.h"
#include "ui/core/control.h"
#include "ui/core/global_resources.h"
#include "ui/core/multi_language.h"
#include "ui/core/window.h"
#include "ui/ui_test_util.h"
#include "ui/ui_window_test_util.h"

namespace shell_test {

using ui_window_test::PumpFor;
using ui_window_test::PumpUntil;

using ui_window_test::WinePath;

// The client's skins and language strings, once per process.
inline void StartResources() {
  static bool started = false;
  if (started)
    return;
  started = true;
  ui::GlobalResources::Startup(WinePath(TESSALY_THEME_DIR), nullptr);
  ui::MutiLanSupport::GetInstance()->LoadStringTable(WinePath(TESSALY_LANGUAGE_FILE));
}

// The engine's UI thread (the shell posts its delayed steps there), once per process; its tasks
// run while the test pumps messages.
inline void StartEngine() {
  static bool started = false;
  if (started)
    return;
  started = true;
  CefSettings settings;
  settings.no_sandbox = 1;
  CefInitialize(CefMainArgs(::GetModuleHandleW(nullptr)), settings, nullptr, nullptr);
}

// A left click at the centre of |control|, posted as the mouse would.
inline void PostClick(ui::Control* control) {
  const RECT rc = control->GetPos();
  const LPARAM point = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  HWND hwnd = control->GetWindow()->GetHWND();
  ::PostMessageW(hwnd, WM_MOUSEMOVE, 0, point);
  ::PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, point);
  ::PostMessageW(hwnd, WM_LBUTTONUP, 0, point);
}

inline RECT WindowRect(HWND hwnd) {
  RECT rc = {};
  ::GetWindowRect(hwnd, &rc);
  return rc;
}

inline RECT WorkArea() {
  RECT work = {};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

// Saves |window| as a person sees it on a calm desktop colour, <screenshot folder>\<name>.png;
// the path, or empty. The virtual screen has no compositor, so the see-through parts of a
// layered window (its shadow, its rounded corners) show black there: only the window body is
// taken, and the corners outside the window's round corner get the desktop colour.
inline std::wstring SaveWindowScreenshot(const std::wstring& name, ui::Window* window,
                                         int margin = 24) {
  RECT rc = WindowRect(window->GetHWND());
  if (window->IsShadowAttached()) {
    const RECT corner = window->GetShadowCorner();
    rc.left += corner.left;
    rc.top += corner.top;
    rc.right -= corner.right;
    rc.bottom -= corner.bottom;
  }
  const int width = rc.right - rc.left;
  const int height = rc.bottom - rc.top;
  if (width <= 0 || height <= 0)
    return std::wstring();
  ui_test::DibCanvas canvas(width, height);
  HDC screen = ::GetDC(nullptr);
  ::BitBlt(canvas.dc(), 0, 0, width, height, screen, rc.left, rc.top, SRCCOPY);
  ::ReleaseDC(nullptr, screen);
  const SIZE round = window->GetRoundCorner();
  const int radius = round.cx / 2 > 0 ? round.cx / 2 : 0;
  auto outside_corner = [&](int x, int y) {
    const int cx = x < radius ? radius : (x >= width - radius ? width - radius - 1 : x);
    const int cy = y < radius ? radius : (y >= height - radius ? height - radius - 1 : y);
    const int dx = x - cx;
    const int dy = y - cy;
    return dx * dx + dy * dy > radius * radius;
  };
  constexpr Gdiplus::ARGB kDesktop = 0xFFE6EBF1;
  const std::wstring folder = WinePath(TESSALY_SCREENSHOT_DIR);
  ::CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring path = folder + L"\\" + name + L".png";
  const bool saved =
      ui_test::SavePng(path, width + 2 * margin, height + 2 * margin, [&](int x, int y) {
        const int wx = x - margin;
        const int wy = y - margin;
        if (wx < 0 || wy < 0 || wx >= width || wy >= height || outside_corner(wx, wy))
          return kDesktop;
        return static_cast<Gdiplus::ARGB>(canvas.At(wx, wy) | 0xFF000000u);
      });
  return saved ? path : std::wstring();
}

// |rc| grown by |margin| on every side.
inline RECT Grow(RECT rc, int margin) {
  ::InflateRect(&rc, margin, margin);
  return rc;
}

}  // namespace shell_test

#endif  // TESTS_APP_WINDOW_SHELL_TEST_UTIL_H_
