// Reads the setup programs' progress bar back from a window's off-screen picture: how much of
// the bar's track is covered by the fore image, and a PNG of the window for a person to look at.
// Window thread only.
#ifndef TESTS_SETUP_PROGRESS_BAR_PIXELS_H_
#define TESTS_SETUP_PROGRESS_BAR_PIXELS_H_

#include <windows.h>

#include <string>

#include "ui/core/window.h"
#include "window_pixels.h"

namespace setup_test {

// The skins' "bg.png": one flat colour under the fore image.
constexpr DWORD kTrackColor = 0xffe3eaf3;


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


}  // namespace setup_test

#endif  // TESTS_SETUP_PROGRESS_BAR_PIXELS_H_
