#ifndef UI_CORE_OPAQUE_FILL_H_
#define UI_CORE_OPAQUE_FILL_H_

#include <windows.h>

namespace ui {

// Fills |rect| (logical units of |dc|) with the opaque colour |argb| by writing the pixels of the
// 32-bit DIB section selected into |dc|, inside the context's clip region and after its window
// and viewport origins. The pixels are those a GDI+ solid brush gives an opaque colour (every
// covered pixel becomes the colour with alpha 255), at a small part of the cost: a window paints
// dozens of such fills per frame. False, with nothing drawn, where this does not apply: a colour
// that is not opaque, an empty or inverted rect, a context whose bitmap is not a plain 32-bit
// DIB section, one that scales, mirrors or transforms its coordinates, or a fill whose pixels
// cannot tell the order of the section's rows (a single middle row).
// UI thread (the thread that owns |dc|).
bool FillOpaqueDirect(HDC dc, const RECT& rect, DWORD argb);

}  // namespace ui

#endif  // UI_CORE_OPAQUE_FILL_H_
