/*
 * Makes 32-bit DIB sections, and copies screen areas into display-compatible bitmaps with every
 * coordinate scaled by a percentage.
 */
#include "uikit/screen_copy.h"

#include "base/win/scoped_hdc.h"
#include "base/win/scoped_select_object.h"
#include "ui/utils/dib_info.h"

velt::ScopedBitmap CreateDib32(HDC dc, int width, int height, void** bits) {
  BITMAPINFO info = ui::Dib32Info(width, height);
  *bits = nullptr;
  velt::ScopedBitmap bitmap(::CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0));
  // When the pixel pointer is null the section is discarded, so callers get both a bitmap and its
  // pixels or neither.
  if (*bits == nullptr)
    bitmap.Reset();
  return bitmap;
}

velt::ScopedBitmap CopyScreenBitmap(int left, int top, int width, int height, int percent) {
  // Example: percent 150 and width 1000 give 1500 pixels.
  const int w = percent * width / 100;
  const int h = percent * height / 100;
  velt::ScopedCreateDC screen(::CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr));
  if (!screen || w <= 0 || h <= 0)
    return velt::ScopedBitmap();
  velt::ScopedCreateDC memory = velt::CreateCompatibleDC(screen.Get());
  velt::ScopedBitmap bitmap(::CreateCompatibleBitmap(screen.Get(), w, h));
  if (!bitmap)
    return bitmap;
  velt::ScopedSelectObject selected(memory.Get(), bitmap.Get());
  ::BitBlt(memory.Get(), 0, 0, w, h, screen.Get(), percent * left / 100, percent * top / 100,
           SRCCOPY | CAPTUREBLT);
  // The bitmap is deselected before it is returned, since a bitmap still selected into a DC cannot
  // be selected into another.
  selected.Reset();
  return bitmap;
}
