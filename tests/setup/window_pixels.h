// Reads a skinned window's off-screen picture back in the setup programs' window tests: one
// pixel, and a PNG of the whole window for a person to look at. Window thread only.
#ifndef TESTS_SETUP_WINDOW_PIXELS_H_
#define TESTS_SETUP_WINDOW_PIXELS_H_

#include <windows.h>

#include <string>

#include "ui/core/window.h"
#include "ui_test_util.h"

namespace setup_test {

// Pixel (x, y) of the window's off-screen picture (bottom-up rows, BGRA), opaque.
inline DWORD PixelAt(ui::Window* window, int x, int y) {
  ::GdiFlush();
  const SIZE size = window->GetOffscreenSize();
  const BYTE* p = window->GetOffscreenBits() +
                  (static_cast<size_t>(size.cy - 1 - y) * size.cx + x) * 4;
  return 0xff000000u | (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[1]) << 8) | p[0];
}

// Saves the window as <build>/screenshots/<name>.png.
inline bool SaveScreenshot(ui::Window* window, const std::wstring& name) {
  std::wstring folder = L"Z:";
  for (const char* p = TESSALY_SCREENSHOT_DIR; *p != '\0'; ++p)
    folder += *p == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*p));
  ::CreateDirectoryW(folder.c_str(), nullptr);
  const SIZE size = window->GetOffscreenSize();
  return ui_test::SavePng(folder + L"\\" + name + L".png", size.cx, size.cy,
                          [window](int x, int y) { return PixelAt(window, x, y); });
}

}  // namespace setup_test

#endif  // TESTS_SETUP_WINDOW_PIXELS_H_
