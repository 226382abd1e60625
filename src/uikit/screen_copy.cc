#include "uikit/screen_copy.h"

#include <algorithm>

#include "base/win/scoped_hdc.h"
#include "base/win/scoped_select_object.h"
#include "ui/utils/dib_info.h"

velt::ScopedBitmap CreateDib32(HDC dc, int width, int height, void** bits) {
  BITMAPINFO info = ui::Dib32Info(width, height);
  *bits = nullptr;
  velt::ScopedBitmap bitmap(::CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0));
  if (*bits == nullptr)
    bitmap.Reset();
  return bitmap;
}

velt::ScopedBitmap CopyScreenBitmap(int left, int top, int width, int height, int percent) {
  const int w = percent * width / 100;
  const int h = percent * height / 100;
  velt::ScopedCreateDC screen(::CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr));
  if (!screen || w <= 0 || h <= 0)
    return velt::ScopedBitmap();
  velt::ScopedCreateDC memory = velt::CreateCompatibleDC(screen.Get());
  void* bits = nullptr;
  velt::ScopedBitmap bitmap = CreateDib32(screen.Get(), w, h, &bits);
  if (!bitmap)
    return bitmap;
  velt::ScopedSelectObject selected(memory.Get(), bitmap.Get());
  ::BitBlt(memory.Get(), 0, 0, w, h, screen.Get(), percent * left / 100, percent * top / 100,
           SRCCOPY | CAPTUREBLT);
  selected.Reset();
  return bitmap;
}

velt::ScopedBitmap CropBitmap(HBITMAP source, int x, int y, int width, int height) {
  BITMAP info = {};
  if (source == nullptr || !::GetObjectW(source, sizeof(info), &info))
    return velt::ScopedBitmap();
  // A selection that reaches the right or bottom edge would otherwise take one pixel more.
  width = std::min<int>(width, info.bmWidth - x);
  height = std::min<int>(height, info.bmHeight - y);
  if (x < 0 || y < 0 || width <= 0 || height <= 0)
    return velt::ScopedBitmap();
  velt::ScopedCreateDC source_dc = velt::CreateCompatibleDC(nullptr);
  velt::ScopedCreateDC crop_dc = velt::CreateCompatibleDC(nullptr);
  velt::ScopedSelectObject source_selected(source_dc.Get(), source);
  // A 32-bit section, which the PNG writer encodes without another copy.
  void* bits = nullptr;
  velt::ScopedBitmap crop = CreateDib32(source_dc.Get(), width, height, &bits);
  if (!crop)
    return crop;
  velt::ScopedSelectObject crop_selected(crop_dc.Get(), crop.Get());
  ::BitBlt(crop_dc.Get(), 0, 0, width, height, source_dc.Get(), x, y, SRCCOPY);
  crop_selected.Reset();
  return crop;
}
