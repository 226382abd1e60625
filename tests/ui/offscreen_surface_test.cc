// The off-screen surface a window paints into: its size limits, the bottom-up pixel arithmetic
// and the clipped clear and alpha repair.
#include "ui/core/offscreen_surface.h"

#include <gtest/gtest.h>

namespace {

using ui::OffscreenSurface;

TEST(OffscreenSurfaceTest, SizesThatCannotBeMadeLeaveNoSurface) {
  struct Case {
    SIZE size;
    bool made;
  } cases[] = {
      {{4, 3}, true},
      {{0, 10}, false},
      {{10, -1}, false},
      {{OffscreenSurface::kMaxExtent + 1, 2}, false},
      {{2, 30000}, false},  // a mutated skin once asked for 30000 x 30000
  };
  for (const Case& c : cases) {
    OffscreenSurface surface;
    EXPECT_EQ(surface.Make(nullptr, c.size), c.made) << c.size.cx << "x" << c.size.cy;
    EXPECT_EQ(surface.IsValid(), c.made);
    EXPECT_EQ(surface.size().cx, c.made ? c.size.cx : 0);
    EXPECT_EQ(surface.dc() != nullptr, c.made);
  }
}

TEST(OffscreenSurfaceTest, PixelsAreAddressedTopDown) {
  OffscreenSurface surface;
  ASSERT_TRUE(surface.Make(nullptr, SIZE{5, 4}));
  // GDI draws in top-down coordinates; the section stores rows bottom-up.
  const RECT top_left = {0, 0, 1, 1};
  HBRUSH brush = ::CreateSolidBrush(RGB(0x11, 0x22, 0x33));
  ::FillRect(surface.dc(), &top_left, brush);
  ::DeleteObject(brush);
  ::GdiFlush();
  EXPECT_EQ(surface.GetPixel(0, 0) & 0xFFFFFF, 0x112233u);
  EXPECT_EQ(surface.GetPixel(0, 3), 0u);
  EXPECT_EQ(surface.GetPixel(-1, 0), 0u);
  EXPECT_EQ(surface.GetPixel(5, 0), 0u);
  // The bits hold the top row last.
  const BYTE* last_row = surface.bits() + static_cast<size_t>(3) * 5 * 4;
  EXPECT_EQ(last_row[0], 0x33);
  EXPECT_EQ(last_row[2], 0x11);
}

TEST(OffscreenSurfaceTest, ClearAndOpaqueStayInsideTheSurface) {
  OffscreenSurface surface;
  ASSERT_TRUE(surface.Make(nullptr, SIZE{6, 6}));
  surface.MakeOpaque(RECT{-10, -10, 100, 100});  // clipped to the surface
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x)
      ASSERT_EQ(surface.GetPixel(x, y) >> 24, 255u) << x << "," << y;
  }
  surface.Clear(RECT{2, 1, 4, 3});
  EXPECT_EQ(surface.GetPixel(2, 1), 0u);
  EXPECT_EQ(surface.GetPixel(3, 2), 0u);
  EXPECT_EQ(surface.GetPixel(4, 2) >> 24, 255u);
  EXPECT_EQ(surface.GetPixel(2, 3) >> 24, 255u);
  surface.Clear(RECT{4, 4, 2, 2});  // an inverted rect clears nothing
  EXPECT_EQ(surface.GetPixel(4, 4) >> 24, 255u);
  surface.Free();
  EXPECT_FALSE(surface.IsValid());
  EXPECT_EQ(surface.GetPixel(0, 0), 0u);
}

}  // namespace
