// A capture window on the test display with the shipped skin, driven by posted mouse and key
// messages, and what it reports through the screenshot state.
#ifndef TESTS_UIKIT_CAPTURE_TEST_UTIL_H_
#define TESTS_UIKIT_CAPTURE_TEST_UTIL_H_

#include <windows.h>

#include <string>

#include "common/scoped_temp_dir.h"
#include "ui/core/control.h"
#include "ui/core/global_resources.h"
#include "ui/core/multi_language.h"
#include "ui/ui_window_test_util.h"
#include "ui/utils/gdiplus_include.h"
#include "uikit/capture_window.h"
#include "uikit/screenshot_state.h"

namespace uikit_test {

// A folder of the source tree as a Windows path (Wine maps the root to Z:).
inline std::wstring SourcePath(const std::wstring& relative) {
  std::wstring path = L"Z:" + std::wstring(UIKIT_SOURCE_DIR, UIKIT_SOURCE_DIR + sizeof(UIKIT_SOURCE_DIR) - 1) +
                      L"/" + relative;
  for (wchar_t& c : path)
    if (c == L'/')
      c = L'\\';
  return path;
}

// The shipped skins and language file, once per test program.
inline void StartShippedResources() {
  static bool started = false;
  if (started)
    return;
  started = true;
  ui::GlobalResources::Startup(SourcePath(L"themes/default"), nullptr);
  ui::MutiLanSupport::GetInstance()->LoadStringTable(SourcePath(L"lang/zh_CN/gdstrings.ini"));
}

// Something worth capturing behind the capture window: a page-like window with a header, text,
// cards and a colour gradient, so mosaic and frosted glass show what they do.
inline LRESULT CALLBACK BackdropProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_PAINT)
    return ::DefWindowProcW(hwnd, message, wparam, lparam);
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(hwnd, &ps);
  RECT client;
  ::GetClientRect(hwnd, &client);
  auto fill = [dc](RECT r, COLORREF color) {
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
  };
  fill(client, RGB(244, 246, 249));
  fill(RECT{0, 0, client.right, 56}, RGB(32, 110, 190));
  for (int x = 0; x < 420; ++x)  // a colourful picture
    fill(RECT{700 + x, 420, 701 + x, 660}, RGB(255 - x / 2, 80 + x / 3, 60 + x / 2));
  const COLORREF cards[] = {RGB(255, 214, 102), RGB(129, 199, 132), RGB(239, 154, 154)};
  for (int i = 0; i < 3; ++i)
    fill(RECT{300 + i * 220, 440, 480 + i * 220, 560}, cards[i]);
  ::SetBkMode(dc, TRANSPARENT);
  HFONT font = ::CreateFontW(-22, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                             L"Microsoft YaHei");
  HGDIOBJ old = ::SelectObject(dc, font);
  ::SetTextColor(dc, RGB(255, 255, 255));
  ::TextOutW(dc, 24, 14, L"Tessaly  客服工作台", 16);
  ::SetTextColor(dc, RGB(40, 44, 52));
  const wchar_t* lines[] = {L"Order 20261214-0042: the parcel arrived damaged.",
                            L"客户：包裹外箱破损，里面的杯子碎了两个。",
                            L"Agent: we will send a replacement today.",
                            L"Account 6222 0210 0100 4411 · 13800138000"};
  for (int i = 0; i < 4; ++i)
    ::TextOutW(dc, 300, 230 + i * 40, lines[i], static_cast<int>(wcslen(lines[i])));
  ::SelectObject(dc, old);
  ::DeleteObject(font);
  ::EndPaint(hwnd, &ps);
  return 0;
}

inline HWND ShowBackdrop() {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = BackdropProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"UikitTestBackdrop";
  ::RegisterClassW(&wc);
  HWND hwnd = ::CreateWindowExW(0, wc.lpszClassName, L"backdrop", WS_POPUP | WS_VISIBLE, 0, 0,
                                ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN),
                                nullptr, nullptr, wc.hInstance, nullptr);
  ::UpdateWindow(hwnd);
  ui_window_test::PumpFor(200);
  return hwnd;
}

struct CaptureOutcome {
  int calls = 0;
  bool ok = false;
  std::wstring path;
};

// Arms the screenshot state as the browser host does and opens a capture window.
inline CaptureWindow* OpenCaptureWindow(const std::wstring& res_dir, CaptureOutcome* outcome,
                                        const std::wstring& send_name = std::wstring()) {
  ScreenshotState& state = GetScreenshotState();
  state.running = true;
  state.png_done = [outcome](bool ok, std::wstring path) {
    ++outcome->calls;
    outcome->ok = ok;
    outcome->path = path;
  };
  auto* window = new CaptureWindow(res_dir);
  window->SetSendInfo(send_name);
  if (window->Create(nullptr, L"CaptureWindow", WS_POPUP, 0, false) == nullptr)
    return nullptr;
  ::ShowWindow(window->GetHWND(), SW_SHOWNORMAL);
  ui_window_test::PumpFor(100);
  return window;
}

inline LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

inline void Press(HWND hwnd, int x, int y) {
  ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, At(x, y));
  ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
}
inline void Move(HWND hwnd, int x, int y, bool button = true) {
  ::SendMessageW(hwnd, WM_MOUSEMOVE, button ? MK_LBUTTON : 0, At(x, y));
}
inline void Release(HWND hwnd, int x, int y) { ::SendMessageW(hwnd, WM_LBUTTONUP, 0, At(x, y)); }

// A drag in a few steps, as a hand would make it.
inline void Drag(HWND hwnd, POINT from, POINT to) {
  Press(hwnd, from.x, from.y);
  for (int i = 1; i <= 4; ++i)
    Move(hwnd, from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4);
  Release(hwnd, to.x, to.y);
}

// A click on the middle of a control.
inline bool ClickControl(CaptureWindow* window, const wchar_t* name) {
  ui_window_test::PumpFor(30);  // the layout settles at the next paint
  ui::Control* control = window->FindControl(name);
  if (control == nullptr || !control->IsVisible()) {
    ADD_FAILURE() << "no visible " << ui_test::Utf8(name) << " " << (control != nullptr);
    return false;
  }
  const RECT r = control->GetPos();
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  HWND hwnd = window->GetHWND();
  Move(hwnd, x, y, false);
  ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
  ::SendMessageW(hwnd, WM_LBUTTONUP, 0, At(x, y));
  return true;
}

inline bool WaitClosed(CaptureOutcome* outcome) {
  return ui_window_test::PumpUntil([outcome] { return outcome->calls > 0; }, 5000);
}

inline SIZE PictureSize(const std::wstring& path) {
  Gdiplus::Bitmap picture(path.c_str());
  if (picture.GetLastStatus() != Gdiplus::Ok)
    return SIZE{0, 0};
  return SIZE{static_cast<LONG>(picture.GetWidth()), static_cast<LONG>(picture.GetHeight())};
}

inline bool FileExists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace uikit_test

#endif  // TESTS_UIKIT_CAPTURE_TEST_UTIL_H_
