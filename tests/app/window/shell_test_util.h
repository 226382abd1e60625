// The shell windows' tests: the real theme and language file, the engine's UI-thread tasks,
// message pumping, clicks posted to skinned windows and screenshots of what a person sees.
#ifndef TESTS_APP_WINDOW_SHELL_TEST_UTIL_H_
#define TESTS_APP_WINDOW_SHELL_TEST_UTIL_H_

#include <windows.h>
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

// A Linux path of the build as Wine sees it.
inline std::wstring WinePath(const char* unix_path) {
  std::wstring path = L"Z:";
  for (const char* p = unix_path; *p != '\0'; ++p)
    path += *p == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*p));
  return path;
}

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

// A calm backdrop under the windows being photographed, so shadows and edges show as they would
// on a desktop.
class Backdrop {
 public:
  explicit Backdrop(const RECT& rc) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ShellTestBackdrop";
    wc.hbrBackground = brush_;
    ::RegisterClassW(&wc);
    hwnd_ = ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, wc.lpszClassName, L"",
                              WS_POPUP, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                              nullptr, nullptr, wc.hInstance, nullptr);
    ::SetWindowPos(hwnd_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
    ::SetWindowPos(hwnd_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  ~Backdrop() {
    ::DestroyWindow(hwnd_);
    ::DeleteObject(brush_);
  }
  Backdrop(const Backdrop&) = delete;
  Backdrop& operator=(const Backdrop&) = delete;

 private:
  HBRUSH brush_ = ::CreateSolidBrush(RGB(0xE6, 0xEB, 0xF1));
  HWND hwnd_ = nullptr;
};

// Saves what the screen shows in |rc| as <screenshot folder>\<name>.png; the path, or empty.
inline std::wstring SaveScreenshot(const std::wstring& name, const RECT& rc) {
  const std::wstring folder = WinePath(TESSALY_SCREENSHOT_DIR);
  ::CreateDirectoryW(folder.c_str(), nullptr);
  const int width = rc.right - rc.left;
  const int height = rc.bottom - rc.top;
  ui_test::DibCanvas canvas(width, height);
  HDC screen = ::GetDC(nullptr);
  ::BitBlt(canvas.dc(), 0, 0, width, height, screen, rc.left, rc.top, SRCCOPY);
  ::ReleaseDC(nullptr, screen);
  const std::wstring path = folder + L"\\" + name + L".png";
  const bool saved = ui_test::SavePng(path, width, height, [&](int x, int y) {
    return static_cast<Gdiplus::ARGB>(canvas.At(x, y) | 0xFF000000u);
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
