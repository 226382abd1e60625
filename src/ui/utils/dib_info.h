#ifndef UI_UTILS_DIB_INFO_H_
#define UI_UTILS_DIB_INFO_H_

#include <windows.h>

#include <cstdlib>

namespace ui {

// The header of a 32-bit device-independent bitmap: bottom-up for a positive height, top-down for
// a negative one, as the system reads it.
inline BITMAPINFO Dib32Info(int width, int height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(width) * static_cast<DWORD>(std::abs(height)) * 4;
  return info;
}

}  // namespace ui

#endif  // UI_UTILS_DIB_INFO_H_
