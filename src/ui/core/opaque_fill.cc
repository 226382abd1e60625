#include "ui/core/opaque_fill.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/win/scoped_gdi_object.h"
#include "ui/utils/dib_info.h"

namespace ui {

namespace {

// The memory of a 32-bit DIB section: rows |stride| bytes apart, the first row at the bottom
// unless |top_down|.
struct DibPixels {
  BYTE* bits = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  bool top_down = false;

  uint32_t* Row(int y) const {
    const int row = top_down ? y : height - 1 - y;
    return reinterpret_cast<uint32_t*>(bits + static_cast<size_t>(row) * stride);
  }
};

// Whether the first row in memory is the top one. The section's own header does not say (the
// system reports a positive height either way), so the system is asked for the bottom row
// while the first row in memory holds a mark that the last one lacks.
bool IsTopDown(HDC dc, HBITMAP bitmap, const DibPixels& pixels) {
  if (pixels.height < 2)
    return true;
  uint32_t* first = reinterpret_cast<uint32_t*>(pixels.bits);
  const uint32_t* last =
      reinterpret_cast<uint32_t*>(pixels.bits + static_cast<size_t>(pixels.height - 1) * pixels.stride);
  const uint32_t saved = *first;
  const uint32_t mark = *last ^ 0x00FFFFFFu;
  *first = mark;
  BITMAPINFO info = Dib32Info(pixels.width, pixels.height);  // bottom-up: scan 0 is the bottom
  std::vector<uint32_t> bottom(static_cast<size_t>(pixels.width));
  const int read = ::GetDIBits(dc, bitmap, 0, 1, bottom.data(), &info, DIB_RGB_COLORS);
  *first = saved;
  return read == 1 && (bottom[0] & 0x00FFFFFFu) != (mark & 0x00FFFFFFu);
}

bool SelectedDib32(HDC dc, DibPixels* pixels) {
  HBITMAP bitmap = static_cast<HBITMAP>(::GetCurrentObject(dc, OBJ_BITMAP));
  DIBSECTION section = {};
  if (bitmap == nullptr || ::GetObjectW(bitmap, sizeof(section), &section) != sizeof(section))
    return false;  // not a DIB section (a device bitmap, or none)
  if (section.dsBm.bmBitsPixel != 32 || section.dsBm.bmBits == nullptr ||
      section.dsBmih.biCompression != BI_RGB) {
    return false;
  }
  pixels->bits = static_cast<BYTE*>(section.dsBm.bmBits);
  pixels->width = section.dsBm.bmWidth;
  pixels->height = section.dsBm.bmHeight;
  pixels->stride = section.dsBm.bmWidthBytes;
  ::GdiFlush();
  pixels->top_down = IsTopDown(dc, bitmap, *pixels);
  return true;
}

// Logical units that map one to one onto pixels: only an offset between them.
bool HasPlainMapping(HDC dc) {
  return ::GetMapMode(dc) == MM_TEXT && ::GetGraphicsMode(dc) == GM_COMPATIBLE &&
         ::GetLayout(dc) == 0;
}

// The pixels |rect| covers that the clip region lets through, as a region of the surface.
velt::ScopedRegion PaintableRegion(HDC dc, const RECT& rect, const DibPixels& pixels) {
  POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  ::LPtoDP(dc, corners, 2);
  const RECT device = {std::max<LONG>(corners[0].x, 0), std::max<LONG>(corners[0].y, 0),
                       std::min<LONG>(corners[1].x, pixels.width),
                       std::min<LONG>(corners[1].y, pixels.height)};
  // A region made of an inverted rect would be the rect put right: an empty area stays empty.
  velt::ScopedRegion region(::IsRectEmpty(&device) ? ::CreateRectRgn(0, 0, 0, 0)
                                                   : ::CreateRectRgnIndirect(&device));
  velt::ScopedRegion clip(::CreateRectRgn(0, 0, 0, 0));
  if (region.IsValid() && clip.IsValid() && ::GetClipRgn(dc, clip.Get()) == 1)
    ::CombineRgn(region.Get(), region.Get(), clip.Get(), RGN_AND);
  return region;
}

// The rectangles a region is made of, top to bottom.
std::vector<RECT> RegionRects(HRGN region) {
  const DWORD size = ::GetRegionData(region, 0, nullptr);
  if (size < sizeof(RGNDATAHEADER))
    return {};
  std::vector<BYTE> buffer(size);
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  if (::GetRegionData(region, size, data) != size)
    return {};
  const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
  return std::vector<RECT>(rects, rects + data->rdh.nCount);
}

// |area| lies inside the surface.
void FillPixels(const DibPixels& pixels, const RECT& area, uint32_t value) {
  for (int y = area.top; y < area.bottom; ++y) {
    uint32_t* row = pixels.Row(y);
    std::fill(row + area.left, row + area.right, value);
  }
}

}  // namespace

bool FillOpaqueDirect(HDC dc, const RECT& rect, DWORD argb) {
  if ((argb >> 24) != 0xFF || rect.right <= rect.left || rect.bottom <= rect.top)
    return false;
  DibPixels pixels;
  if (!SelectedDib32(dc, &pixels) || !HasPlainMapping(dc))
    return false;
  velt::ScopedRegion region = PaintableRegion(dc, rect, pixels);
  if (!region.IsValid())
    return false;
  // Opaque, so premultiplying changes nothing: the BGRA bytes are the colour as it stands.
  RECT box = {};
  const int kind = ::GetRgnBox(region.Get(), &box);
  if (kind == SIMPLEREGION) {
    FillPixels(pixels, box, argb);
  } else if (kind == COMPLEXREGION) {
    for (const RECT& part : RegionRects(region.Get()))
      FillPixels(pixels, part, argb);
  }
  return true;
}

}  // namespace ui
