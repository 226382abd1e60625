#ifndef UIKIT_SCREEN_COPY_H_
#define UIKIT_SCREEN_COPY_H_

#include <windows.h>

#include "base/win/scoped_gdi_object.h"

// A 32-bit bottom-up DIB section of width x height and its pixels; empty when it cannot be made.
velt::ScopedBitmap CreateDib32(HDC dc, int width, int height, void** bits);

// A copy of the screen area at (left, top) of width x height, all scaled by |percent| (the DPI
// scale the desktop applies), as a bitmap compatible with the display (the quickest to fill);
// empty when the display cannot be read.
velt::ScopedBitmap CopyScreenBitmap(int left, int top, int width, int height, int percent);

#endif  // UIKIT_SCREEN_COPY_H_
