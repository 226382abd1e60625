#include "ui/core/opaque_fill.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/win/scoped_gdi_object.h"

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

  // Row |index| in memory order.
  uint32_t* MemoryRow(int index) const {
    return reinterpret_cast<uint32_t*>(bits + static_cast<size_t>(index) * stride);
  }
  // Row |y| counted from the top.
  uint32_t* Row(int y) const { return MemoryRow(top_down ? y : height - 1 - y); }
};

// Finds whether the first row in memory is the top one. The section's header does not tell (the
// system reports a positive height either way), so a pixel the fill covers is read back through
// GDI while its two possible places in memory hold different marks. False when no pixel of
// |parts| can tell.
bool FindRowOrder(HDC dc, const std::vector<RECT>& parts, DibPixels* pixels) {
  if (pixels->height == 1) {
    pixels->top_down = true;
    return true;
  }
  for (const RECT& part : parts) {
    for (int y = part.top; y < part.bottom && y < part.top + 2; ++y) {
      const int mirrored = pixels->height - 1 - y;
      if (mirrored == y)
        continue;  // the middle row lies at the same place either way
      uint32_t* if_top_down = pixels->MemoryRow(y) + part.left;
      uint32_t* if_bottom_up = pixels->MemoryRow(mirrored) + part.left;
      const uint32_t saved_top_down = *if_top_down;
      const uint32_t saved_bottom_up = *if_bottom_up;
      *if_top_down = 0x00000000u;
      *if_bottom_up = 0x00FFFFFFu;
      POINT point = {part.left, y};
      ::DPtoLP(dc, &point, 1);
      const COLORREF read = ::GetPixel(dc, point.x, point.y);
      *if_top_down = saved_top_down;
      *if_bottom_up = saved_bottom_up;
      if (read == CLR_INVALID)
        return false;
      pixels->top_down = (read & 0x00FFFFFFu) == 0;
      return true;
    }
  }
  return false;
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
  RECT box = {};
  const int kind = ::GetRgnBox(region.Get(), &box);
  if (kind == NULLREGION)
    return true;
  const std::vector<RECT> parts =
      kind == SIMPLEREGION ? std::vector<RECT>{box} : RegionRects(region.Get());
  ::GdiFlush();  // what GDI still holds back lands first
  if (parts.empty() || !FindRowOrder(dc, parts, &pixels))
    return false;
  // Opaque, so premultiplying changes nothing: the BGRA bytes are the colour as it stands.
  for (const RECT& part : parts)
    FillPixels(pixels, part, argb);
  return true;
}

}  // namespace ui
