/*
 * Compares ui::FillOpaqueDirect, which writes an opaque colour straight into the pixels of a
 * selected 32-bit DIB section, with a GDI+ solid-brush fill. Each case prepares three patterned
 * surfaces with the same DC setup. One is painted through Painter::DrawColor, one by GDI+ as the
 * reference, and a probe by the shortcut alone, whose return value says whether it applied. Every
 * pixel of the DrawColor surface, and of the probe when the shortcut applies, must equal the
 * reference. The second test shows other bitmaps being refused.
 */
#include "ui/core/opaque_fill.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "base/win/scoped_gdi_object.h"
#include "base/win/scoped_hdc.h"
#include "base/win/scoped_select_object.h"
#include "ui/core/painter.h"
#include "ui/utils/dib_info.h"
#include "ui_test_util.h"

namespace {

constexpr int kWidth = 32;
constexpr int kHeight = 24;

// A 32-bit DIB section in a memory DC, rows stored either way, filled with a pattern of opaque,
// translucent (premultiplied) and transparent pixels so that a fill's edges show.
class Surface {
 public:
  explicit Surface(bool bottom_up) : bottom_up_(bottom_up) {
    // A negative height gives top-down rows and a positive one gives bottom-up rows, matching the
    // mapping in Pixel.
    BITMAPINFO info = ui::Dib32Info(kWidth, bottom_up ? kHeight : -kHeight);
    void* bits = nullptr;
    bitmap_.Reset(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    bits_ = static_cast<uint32_t*>(bits);
    dc_ = velt::CreateCompatibleDC(nullptr);
    // The pattern is written through the raw bits once the bitmap is selected, so every pixel
    // starts at a known value.
    select_ = std::make_unique<velt::ScopedSelectObject>(dc_.Get(), bitmap_.Get());
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x)
        Pixel(x, y) = Pattern(x, y);
    }
  }

  HDC dc() const { return dc_.Get(); }
  // GdiFlush makes batched GDI drawing reach the bits before they are read.
  uint32_t At(int x, int y) {
    ::GdiFlush();
    return Pixel(x, y);
  }

  // (x + 2y) mod 3 picks opaque, translucent or transparent: at (0,0), (1,0) and (2,0) these are
  // 0xFF102030, 0x80402010 and 0. Each row shifts the sequence, so a fill edge meets all three
  // kinds. The translucent value keeps each channel below its alpha, as premultiplied pixels
  // require.
  static uint32_t Pattern(int x, int y) {
    switch ((x + 2 * y) % 3) {
      case 0: return 0xFF102030u;
      case 1: return 0x80402010u;
      default: return 0u;
    }
  }

 private:
  uint32_t& Pixel(int x, int y) {
    // Bottom-up storage puts logical row y at memory row kHeight - 1 - y, so row 0 is the last
    // one, starting at index 23 * kWidth.
    return bits_[(bottom_up_ ? kHeight - 1 - y : y) * kWidth + x];
  }

  bool bottom_up_;
  velt::ScopedBitmap bitmap_;
  velt::ScopedCreateDC dc_;
  // Declared after bitmap_ and dc_, select_ is destroyed first. It puts the DC's previous bitmap
  // back before the DC and then the bitmap are deleted.
  std::unique_ptr<velt::ScopedSelectObject> select_;
  uint32_t* bits_ = nullptr;
};

void ReferenceFill(HDC dc, const RECT& rect, DWORD argb) {
  Gdiplus::Graphics graphics(dc);
  Gdiplus::SolidBrush brush{Gdiplus::Color(argb)};
  // GDI+ takes left, top, width and height, so an inverted rect arrives with a negative width and
  // height.
  graphics.FillRectangle(&brush, static_cast<Gdiplus::REAL>(rect.left),
                         static_cast<Gdiplus::REAL>(rect.top),
                         static_cast<Gdiplus::REAL>(rect.right - rect.left),
                         static_cast<Gdiplus::REAL>(rect.bottom - rect.top));
}

void NoSetup(HDC) {}

// The clip of x 6..18 by y 2..30 in logical units reaches below the 24-row surface. The "clipped
// away" fill, starting at x = 20, lies wholly to the right of it.
void ClipToRect(HDC dc) {
  ::IntersectClipRect(dc, 6, 2, 18, 30);
}

void ClipToRoundRect(HDC dc) {
  velt::ScopedRegion round(::CreateRoundRectRgn(2, 1, 29, 21, 12, 12));
  ::SelectClipRgn(dc, round.Get());
}

// Logical (x, y) maps to device (x - 5 - 2, y + 3 + 4) = (x - 7, y + 7), so the clip covers device
// x -3..23 and y 7..19.
void MoveOriginsAndClip(HDC dc) {
  ::SetWindowOrgEx(dc, 5, -3, nullptr);
  ::SetViewportOrgEx(dc, -2, 4, nullptr);
  ::IntersectClipRect(dc, 4, 0, 30, 12);  // logical units, after the origins
}

// One logical unit becomes two device pixels, a mapping the shortcut is expected to refuse.
void ScaleTwice(HDC dc) {
  ::SetMapMode(dc, MM_ANISOTROPIC);
  ::SetWindowExtEx(dc, 1, 1, nullptr);
  ::SetViewportExtEx(dc, 2, 2, nullptr);
}

struct Case {
  const char* name;
  bool bottom_up;
  void (*setup)(HDC);
  RECT rect;
  DWORD color;
  bool direct;   // expected to take the pixel-writing path
  bool changes;  // expected to change some pixel
};

// Every fill leaves exactly the pixels a GDI+ solid brush leaves, edges, clip and origins
// included; where the shortcut does not apply, GDI+ itself draws.
TEST(OpaqueFillTest, SamePixelsAsGdiplus) {
  ui_test::GdiplusScope gdiplus;
  // Only fully opaque colours on a non-inverted rect at a 1:1 mapping are expected to take the
  // direct path. Fills outside the surface or its clip still take it but change nothing.
  const Case cases[] = {
      {"inside", false, NoSetup, {3, 4, 20, 15}, 0xFF5092E1u, true, true},
      {"one pixel", false, NoSetup, {7, 7, 8, 8}, 0xFFFFFFFFu, true, true},
      {"past every edge", false, NoSetup, {-5, -3, 50, 40}, 0xFF5092E1u, true, true},
      {"rect clip", false, ClipToRect, {0, 0, 32, 24}, 0xFFF0F3F5u, true, true},
      {"round clip", false, ClipToRoundRect, {0, 0, 32, 24}, 0xFF5092E1u, true, true},
      {"origins and clip", false, MoveOriginsAndClip, {0, 0, 26, 20}, 0xFF5092E1u, true, true},
      {"bottom-up rows", true, NoSetup, {3, 4, 20, 15}, 0xFF5092E1u, true, true},
      {"bottom-up round clip", true, ClipToRoundRect, {1, 0, 31, 24}, 0xFF000000u, true, true},
      {"outside", false, NoSetup, {40, 30, 60, 50}, 0xFF5092E1u, true, false},
      {"clipped away", false, ClipToRect, {20, 0, 30, 24}, 0xFF5092E1u, true, false},
      {"translucent", false, ClipToRoundRect, {0, 0, 32, 24}, 0x805092E1u, false, true},
      {"transparent", false, NoSetup, {0, 0, 32, 24}, 0x005092E1u, false, false},
      {"inverted rect", false, NoSetup, {20, 15, 3, 4}, 0xFF5092E1u, false, false},
      {"scaled", false, ScaleTwice, {2, 2, 9, 8}, 0xFF5092E1u, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surface direct(c.bottom_up);
    Surface reference(c.bottom_up);
    c.setup(direct.dc());
    c.setup(reference.dc());
    // The probe is filled by the shortcut alone, while DrawColor on the other surface may choose
    // either path.
    Surface probe(c.bottom_up);
    c.setup(probe.dc());
    EXPECT_EQ(c.direct, ui::FillOpaqueDirect(probe.dc(), c.rect, c.color));

    ui::Painter::DrawColor(direct.dc(), c.rect, c.color);
    ReferenceFill(reference.dc(), c.rect, c.color);
    int changed = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // ASSERT ends the whole test at the first differing pixel, skipping the remaining cases.
        ASSERT_EQ(reference.At(x, y), direct.At(x, y)) << "at " << x << "," << y;
        if (c.direct) {  // the shortcut alone draws the same
          ASSERT_EQ(reference.At(x, y), probe.At(x, y)) << "probe at " << x << "," << y;
        }
        // Counting against the starting pattern shows whether any pixel was written, which must
        // stay at zero in the "outside" and "clipped away" cases.
        changed += direct.At(x, y) != Surface::Pattern(x, y) ? 1 : 0;
      }
    }
    EXPECT_EQ(c.changes, changed > 0);
  }
}

// A surface that is not a 32-bit DIB section is left to GDI+.
TEST(OpaqueFillTest, OtherBitmapsAreLeftToGdiplus) {
  ui_test::GdiplusScope gdiplus;
  BITMAPINFO info = ui::Dib32Info(8, 8);
  // Turns the 32-bit info into a 24-bit one. A biSizeImage of 0 lets the size follow from the new
  // bit count, as allowed for uncompressed bitmaps.
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biSizeImage = 0;
  void* bits = nullptr;
  velt::ScopedBitmap bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  velt::ScopedCreateDC dc = velt::CreateCompatibleDC(nullptr);
  velt::ScopedSelectObject select(dc.Get(), bitmap.Get());
  EXPECT_FALSE(ui::FillOpaqueDirect(dc.Get(), RECT{0, 0, 8, 8}, 0xFF5092E1u));

  velt::ScopedCreateDC bare = velt::CreateCompatibleDC(nullptr);  // its stock 1x1 bitmap
  EXPECT_FALSE(ui::FillOpaqueDirect(bare.Get(), RECT{0, 0, 8, 8}, 0xFF5092E1u));
}

}  // namespace
