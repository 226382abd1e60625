// Reads the setup programs' progress bar back from a window's off-screen picture: how much of
// the bar's track is covered by the fore image, and a PNG of the window for a person to look at.
// Window thread only.
#ifndef TESTS_SETUP_PROGRESS_BAR_PIXELS_H_
#define TESTS_SETUP_PROGRESS_BAR_PIXELS_H_

#include <windows.h>

#include <string>

#include "ui/core/window.h"
#include "ui_test_util.h"

namespace setup_test {

// The skins' "bg.png": one flat colour under the fore image.
constexpr DWORD kTrackColor = 0xffe3eaf3;

// Pixel (x, y) of the window's off-screen picture (bottom-up rows, BGRA), opaque.
inline DWORD PixelAt(ui::Window* window, int x, int y) {
  ::GdiFlush();
  const SIZE size = window->GetOffscreenSize();
  const BYTE* p = window->GetOffscreenBits() +
                  (static_cast<size_t>(size.cy - 1 - y) * size.cx + x) * 4;
  return 0xff000000u | (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[1]) << 8) | p[0];
}

inline bool Near(DWORD a, DWORD b, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff);
    if (d > tolerance || d < -tolerance)
      return false;
  }
  return true;
}

// Pixels of the bar's middle row that are not the track colour: the drawn fore image.
inline int FilledWidth(ui::Window* window, const RECT& bar) {
  const int y = (bar.top + bar.bottom) / 2;
  int filled = 0;
  for (int x = bar.left; x < bar.right; ++x)
    filled += Near(PixelAt(window, x, y), kTrackColor, 6) ? 0 : 1;
  return filled;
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

#endif  // TESTS_SETUP_PROGRESS_BAR_PIXELS_H_
