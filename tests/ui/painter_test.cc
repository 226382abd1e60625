/*
 * Draws into DibCanvas surfaces through Painter and reads the pixels back. Sources come from
 * MakeSource as unselected top-down 32-bit DIB sections whose pixels, via Coded, tell which source
 * position landed where. That lets nine-grid corners, stretched and tiled centres, and parts
 * skipped outside the paint rect be checked pixel by pixel. Further tests cover fade and alpha
 * blending, colour fills by value and by global colour name, the alpha of drawn text, text
 * measuring with and without a ScopedTextFontCache, and ScopedClip restoring the earlier clip.
 */
#include "ui/core/painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>

#include "ui/core/global_resources.h"
#include "ui/utils/dib_info.h"
#include "base/win/scoped_gdi_object.h"
#include "ui_test_util.h"

namespace {

using ui::Painter;
using ui_test::DibCanvas;

// Passed as the paint rect where no part should be skipped.
constexpr RECT kEverywhere = {-10000, -10000, 10000, 10000};

// A 32-bit DIB section not selected anywhere, as the image cache hands them out.
velt::ScopedBitmap MakeSource(int width, int height,
                              const std::function<uint32_t(int, int)>& pixel) {
  // A negative height makes the rows top-down, so pixels[y * width + x] is source position (x, y).
  const BITMAPINFO info = ui::Dib32Info(width, -height);
  void* bits = nullptr;
  velt::ScopedBitmap bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  auto* pixels = static_cast<uint32_t*>(bits);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      pixels[y * width + x] = pixel(x, y);
  }
  ::GdiFlush();
  return bitmap;
}

// Opaque and unique per position.
uint32_t Coded(int x, int y) {
  // x lands in the red byte, y in the green byte and blue is 0x11, so (3, 7) gives 0xFF030711.
  // Positions stay distinct only below 256.
  return 0xFF000000u | (static_cast<uint32_t>(x) << 16) | (static_cast<uint32_t>(y) << 8) | 0x11;
}

int AlphaOf(uint32_t pixel) {
  return static_cast<int>(pixel >> 24);
}

class PainterTest : public testing::Test {
 protected:
  ui_test::GdiplusScope gdiplus_;
};

TEST_F(PainterTest, NineGridKeepsCornersUnscaled) {
  // Corner bands coded by position, the middle one grey.
  velt::ScopedBitmap source = MakeSource(20, 20, [](int x, int y) {
    const bool band = x < 5 || x >= 15 || y < 5 || y >= 15;
    return band ? Coded(x, y) : 0xFF808080u;
  });
  DibCanvas canvas(100, 40);
  // With corners of 5 on every side, each 5 x 5 source corner goes unscaled to the matching
  // destination corner. The right and bottom ones start at 100 - 5 = 95 and 40 - 5 = 35.
  Painter::DrawImage(canvas.dc(), false, kEverywhere, source.Get(), false, {0, 0, 100, 40},
                     {0, 0, 20, 20}, {5, 5, 5, 5}, 255, false, false);
  for (int j = 0; j < 5; ++j) {
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(Coded(i, j), canvas.At(i, j));
      EXPECT_EQ(Coded(15 + i, j), canvas.At(95 + i, j));
      EXPECT_EQ(Coded(i, 15 + j), canvas.At(i, 35 + j));
      EXPECT_EQ(Coded(15 + i, 15 + j), canvas.At(95 + i, 35 + j));
    }
  }
  // The middle 10 x 10 block covers 90 x 30, stretched with a plain blit (an opaque picture
  // in a window without layered painting: its alpha bytes do not matter).
  EXPECT_EQ(0x808080u, canvas.At(50, 20) & 0xFFFFFF);
  // (6, 6) and (93, 33) sit just inside the centre part, which covers x 5..94 and y 5..34.
  EXPECT_EQ(0x808080u, canvas.At(6, 6) & 0xFFFFFF);
  EXPECT_EQ(0x808080u, canvas.At(93, 33) & 0xFFFFFF);
}

TEST_F(PainterTest, LayeredPaintingAlphaBlendsScaledParts) {
  velt::ScopedBitmap source = MakeSource(4, 4, [](int, int) { return 0xFF808080u; });
  DibCanvas layered(40, 40);
  Painter::DrawImage(layered.dc(), true, kEverywhere, source.Get(), false, {0, 0, 40, 40},
                     {0, 0, 4, 4}, {0, 0, 0, 0}, 255, false, false);
  // The alpha byte is checked too: with the layered flag set, the opaque source keeps its 0xFF.
  EXPECT_EQ(0xFF808080u, layered.At(20, 20));  // alpha kept for the layered window
}

TEST_F(PainterTest, HorizontalTilingCutsTheLastTile) {
  velt::ScopedBitmap source = MakeSource(10, 4, Coded);
  DibCanvas canvas(50, 4);
  // 45 pixels of destination from a 10 pixel source: four whole tiles and one of 5 pixels.
  Painter::DrawImage(canvas.dc(), false, kEverywhere, source.Get(), false, {0, 0, 45, 4},
                     {0, 0, 10, 4}, {0, 0, 0, 0}, 255, true, false);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 45; ++x)
      ASSERT_EQ(Coded(x % 10, y), canvas.At(x, y)) << x << "," << y;
    // The 5 columns past the destination keep the canvas's initial zero.
    for (int x = 45; x < 50; ++x)
      EXPECT_EQ(0u, canvas.At(x, y));
  }
}

TEST_F(PainterTest, TilingBothWaysInsideCorners) {
  velt::ScopedBitmap source = MakeSource(6, 6, Coded);
  DibCanvas canvas(12, 9);
  // Corner 1 on every side: inner source 4 x 4 tiled over an inner destination of 10 x 7.
  Painter::DrawImage(canvas.dc(), false, kEverywhere, source.Get(), false, {0, 0, 12, 9},
                     {0, 0, 6, 6}, {1, 1, 1, 1}, 255, true, true);
  // Inner pixel (x, y) shows source (1 + (x - 1) % 4, 1 + (y - 1) % 4). For example, x = 6, y = 7
  // gives source (2, 3), in the second tile across.
  for (int y = 1; y < 8; ++y) {
    for (int x = 1; x < 11; ++x)
      ASSERT_EQ(Coded(1 + (x - 1) % 4, 1 + (y - 1) % 4), canvas.At(x, y)) << x << "," << y;
  }
  EXPECT_EQ(Coded(0, 0), canvas.At(0, 0));
  // The 1 x 1 bottom-right corner maps source (5, 5) to the last canvas pixel, (11, 8).
  EXPECT_EQ(Coded(5, 5), canvas.At(11, 8));
}

TEST_F(PainterTest, PartsOutsideThePaintRectAreSkipped) {
  velt::ScopedBitmap source = MakeSource(20, 20, Coded);
  DibCanvas canvas(100, 40);
  // The paint rect covers only the left half, so the right corners at x 95..99 are not drawn while
  // the left ones are.
  Painter::DrawImage(canvas.dc(), false, {0, 0, 50, 40}, source.Get(), false, {0, 0, 100, 40},
                     {0, 0, 20, 20}, {5, 5, 5, 5}, 255, false, false);
  EXPECT_EQ(Coded(0, 0), canvas.At(0, 0));
  EXPECT_EQ(0u, canvas.At(97, 2));   // top-right corner not drawn
  EXPECT_EQ(0u, canvas.At(97, 37));  // nor bottom-right

  DibCanvas untouched(10, 10);
  // A paint rect that does not meet the destination at all draws nothing.
  Painter::DrawImage(untouched.dc(), false, {50, 50, 60, 60}, source.Get(), false,
                     {0, 0, 10, 10}, {0, 0, 20, 20}, {0, 0, 0, 0}, 255, false, false);
  EXPECT_EQ(0u, untouched.At(5, 5));
}

TEST_F(PainterTest, FadeBlendsWithConstantAlpha) {
  velt::ScopedBitmap source = MakeSource(8, 8, [](int, int) { return 0xFFFFFFFFu; });
  DibCanvas canvas(8, 8);
  Painter::DrawImage(canvas.dc(), false, kEverywhere, source.Get(), false, {0, 0, 8, 8},
                     {0, 0, 8, 8}, {0, 0, 0, 0}, 128, false, false);
  const uint32_t pixel = canvas.At(3, 3);
  // Fade 128 over opaque white yields an alpha and a premultiplied blue near 128, with a tolerance
  // of 1 for rounding.
  EXPECT_NEAR(128, AlphaOf(pixel), 1);
  EXPECT_NEAR(128, static_cast<int>(pixel & 0xFF), 1);
}

TEST_F(PainterTest, TranslucentImageBlendsOverBackground) {
  // Premultiplied half-transparent white over opaque black gives mid grey.
  velt::ScopedBitmap source = MakeSource(4, 4, [](int, int) { return 0x80808080u; });
  DibCanvas canvas(4, 4);
  // The canvas is filled with opaque black first, so the blend lands on a known background.
  canvas.Fill(0xFF000000u);
  Painter::DrawImage(canvas.dc(), false, kEverywhere, source.Get(), true, {0, 0, 4, 4},
                     {0, 0, 4, 4}, {0, 0, 0, 0}, 255, false, false);
  // Source-over with premultiplied alpha: blue is 0x80 + 0 * (255 - 0x80) / 255 = 0x80, and alpha
  // is 0x80 + 255 * (255 - 0x80) / 255 = 255.
  EXPECT_NEAR(0x80, static_cast<int>(canvas.At(1, 1) & 0xFF), 1);
  EXPECT_EQ(255, AlphaOf(canvas.At(1, 1)));
}

TEST_F(PainterTest, DrawColorFade) {
  struct Case {
    uint32_t color;
    BYTE fade;
    int alpha;
  };
  // The colour's alpha is multiplied by the fade: 255 * 128 / 255 = 128, and 0xCC = 204 gives 204
  // * 128 / 255, about 102.
  const Case cases[] = {{0xFFFF0000u, 255, 255}, {0xFFFF0000u, 128, 128}, {0xCCFF0000u, 128, 102}};
  for (const Case& c : cases) {
    DibCanvas canvas(6, 6);
    Painter::DrawColor(canvas.dc(), {0, 0, 6, 6}, c.color, c.fade);
    const uint32_t pixel = canvas.At(2, 2);
    EXPECT_NEAR(c.alpha, AlphaOf(pixel), 1) << std::hex << c.color << " fade " << std::dec
                                            << int(c.fade);
    // Premultiplied red equals the alpha; green and blue stay 0.
    EXPECT_NEAR(c.alpha, static_cast<int>((pixel >> 16) & 0xFF), 1);
    EXPECT_EQ(0u, pixel & 0xFFFF);
  }
}

TEST_F(PainterTest, DrawColorByNameResolvesGlobalColours) {
  // The name is registered before drawing, and the fill then matches the registered value exactly.
  ui::GlobalResources::AddTextColor(L"painter_test_green", L"#ff00ff00");
  DibCanvas canvas(4, 4);
  Painter::DrawColorByName(canvas.dc(), {0, 0, 4, 4}, L"painter_test_green");
  EXPECT_EQ(0xFF00FF00u, canvas.At(1, 1));
  DibCanvas untouched(4, 4);
  Painter::DrawColorByName(untouched.dc(), {0, 0, 4, 4}, L"");
  // An empty name and an unregistered one both leave the canvas untouched.
  Painter::DrawColorByName(untouched.dc(), {0, 0, 4, 4}, L"painter_test_undefined");
  EXPECT_EQ(0u, untouched.At(1, 1));
}

TEST_F(PainterTest, TextIsNeverFullyOpaque) {
  // The count taken before AddFont is used as the new font's index.
  const int font = ui::GlobalResources::GetFontCount();
  ASSERT_TRUE(ui::GlobalResources::AddFont(L"arial", 24, true, false, false));
  // 9999 lies past the registered fonts, yet the text is still expected to be drawn.
  for (int index : {font, 9999}) {
    DibCanvas canvas(200, 60);
    Painter::DrawText(canvas.dc(), {0, 0, 200, 60}, L"WWW 测试 ###", 0xFF000000u, index,
                      DT_SINGLELINE | DT_VCENTER, 255, false);
    int max_alpha = 0;
    for (int y = 0; y < canvas.height(); ++y) {
      for (int x = 0; x < canvas.width(); ++x)
        max_alpha = std::max(max_alpha, AlphaOf(canvas.At(x, y)));
    }
    EXPECT_GT(max_alpha, 100) << "font " << index;  // something was drawn
    // Even with an opaque black colour, the text's alpha stays below 255.
    EXPECT_LE(max_alpha, 254) << "font " << index;
  }
  DibCanvas empty(10, 10);
  // Empty text draws nothing.
  Painter::DrawText(empty.dc(), {0, 0, 10, 10}, L"", 0xFF000000u, font, 0, 255, false);
  EXPECT_EQ(0u, empty.At(5, 5));
}

TEST_F(PainterTest, MeasureSingleLineHeightIsOneLine) {
  const int font = ui::GlobalResources::GetFontCount();
  ASSERT_TRUE(ui::GlobalResources::AddFont(L"arial", 16, false, false, false));
  ASSERT_TRUE(ui::GlobalResources::AddFont(L"arial", 32, false, false, false));
  DibCanvas canvas(10, 10);
  const std::wstring long_text = L"a long text that needs several lines at one hundred pixels";
  // Alone, and inside a paint's font cache, where each font's line height is kept: two sizes in
  // one cache must not share it.
  for (const bool cached : {false, true}) {
    std::unique_ptr<ui::ScopedTextFontCache> cache;
    // The cache exists only for the cached pass and is destroyed when cache leaves scope at the
    // end of it.
    if (cached)
      cache = std::make_unique<ui::ScopedTextFontCache>();
    for (const int index : {font, font + 1}) {
      SCOPED_TRACE(testing::Message() << "cached " << cached << " font " << index);
      // The short sample, measured on one line, gives the line height that the other measurements
      // are compared with.
      const RECT sample = Painter::MeasureText(canvas.dc(), L"测试", index, DT_SINGLELINE, -1);
      // A width of 100 with DT_SINGLELINE still yields one line's height. Without the flag the
      // text wraps to more than one line (2 * line - 2 allows for rounding) and stays within 101
      // pixels. A width of -1 leaves it open, giving one line wider than 200.
      const RECT single = Painter::MeasureText(canvas.dc(), long_text, index, DT_SINGLELINE, 100);
      const RECT wrapped = Painter::MeasureText(canvas.dc(), long_text, index, 0, 100);
      const RECT unlimited = Painter::MeasureText(canvas.dc(), long_text, index, 0, -1);
      const int line = sample.bottom - sample.top;
      EXPECT_GT(line, index == font ? 10 : 25);
      EXPECT_NEAR(line, single.bottom - single.top, 1);
      EXPECT_GT(wrapped.bottom - wrapped.top, 2 * line - 2);
      EXPECT_LE(wrapped.right - wrapped.left, 101);
      EXPECT_GT(unlimited.right - unlimited.left, 200);
    }
  }
}

TEST_F(PainterTest, ScopedClipIntersectsAndRestores) {
  DibCanvas canvas(40, 40);
  HBRUSH brush = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
  const RECT all = {0, 0, 40, 40};
  // The outer clip of 0..30 is selected first. ScopedClip narrows it to the overlap with 20..40,
  // so only 20..30 gets filled.
  velt::ScopedRegion outer(::CreateRectRgn(0, 0, 30, 30));
  ::SelectClipRgn(canvas.dc(), outer.Get());
  {
    ui::ScopedClip clip;
    clip.Clip(canvas.dc(), {20, 20, 40, 40});
    ::FillRect(canvas.dc(), &all, brush);
  }
  EXPECT_NE(0u, canvas.At(25, 25) & 0xFFFFFF);
  EXPECT_EQ(0u, canvas.At(10, 10));
  EXPECT_EQ(0u, canvas.At(35, 35));
  ::FillRect(canvas.dc(), &all, brush);
  // After the scope ends, the outer clip alone applies: (10, 10) is filled and (35, 35) stays
  // outside.
  EXPECT_NE(0u, canvas.At(10, 10) & 0xFFFFFF);  // the earlier clip is back
  EXPECT_EQ(0u, canvas.At(35, 35));
}

}  // namespace
