/*
 * Tests MosaicRect, which fills each block of a rectangle in a bottom-up BGRA picture with one
 * colour taken from sampled pixels of that block. Blocks lie on a grid anchored at the picture's
 * origin and are clipped to the rectangle, whose right and bottom edges are inclusive and which is
 * clamped to the picture. Pixels outside the rectangle must stay unchanged, and those inside get
 * alpha 0. Gradient gives every pixel a distinct colour so a misplaced block edge or sample
 * changes the result, and ExpectedMean recomputes the mean the test demands. With the scatter flag
 * set, each block is given a repeatable brightness near three quarters of its mean.
 */
#include "uikit/mosaic_filter.h"

#include <gtest/gtest.h>

#include "uikit/pixel_test_util.h"

namespace {

using uikit_test::Picture;

// Every pixel different, so a wrong block or sample shows.
Picture Gradient(int w, int h) {
  // Byte 0 is blue, 1 green, 2 red and 3 alpha, the order ExpectedMean and the checks read.
  Picture p(w, h);
  p.Fill([](int x, int y, uint8_t* px) {
    px[0] = uint8_t(x * 7 + y);
    px[1] = uint8_t(y * 5 + 3 * x);
    px[2] = uint8_t((x * y) & 0xFF);
    px[3] = 0xFF;
  });
  return p;
}

// The mean the filter should give the block [x0, x1] x [y0, y1] (y downwards), sampled every
// |step| pixels from the block's bottom-left pixel in memory.
BgrColor ExpectedMean(Picture& original, int x0, int y0, int x1, int y1, int step) {
  long sums[3] = {0, 0, 0};
  long n = 0;
  // Sampling starts at row y1, the block's first row in bottom-up memory, and walks upward. For
  // rows 4..5 with step 2, only row 5 is taken.
  for (int y = y1; y >= y0; y -= step)
    for (int x = x0; x <= x1; x += step) {
      for (int c = 0; c < 3; ++c)
        sums[c] += original.At(x, y)[c];
      ++n;
    }
  // Integer division truncates, so the filter's mean must truncate the same way to match.
  return BgrColor{int(sums[0] / n), int(sums[1] / n), int(sums[2] / n)};
}

struct LevelCase {
  int level;
  int step;
};

class MosaicLevelTest : public ::testing::TestWithParam<LevelCase> {};

// The canvas passes blocks of level x 3; bigger blocks sample every second pixel and row.
TEST_P(MosaicLevelTest, BlocksOnTheOriginGridTakeTheirSampledMean) {
  // Level 1 gives 3-pixel blocks and level 7 gives 21-pixel blocks.
  const int block = GetParam().level * 3;
  Picture original = Gradient(70, 50);
  Picture p = original;
  // Right and bottom are inclusive, as the inside test below counts them, so column 64 and row 45
  // are filtered.
  const RECT rect{5, 4, 64, 45};
  MosaicRect(rect, p.bytes.data(), block, block, false, p.w, p.h);

  for (int y = 0; y < p.h; ++y) {
    for (int x = 0; x < p.w; ++x) {
      const bool inside = x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
      if (!inside) {
        ASSERT_EQ(0, memcmp(original.At(x, y), p.At(x, y), 4)) << x << "," << y;
        continue;
      }
      // The block start is snapped to the origin grid, then clipped to the rectangle. With block 9
      // and x = 7, the start is 0, clamped to 5, and the end is 8.
      const int bx0 = std::max<int>(x - x % block, rect.left);
      const int by0 = std::max<int>(y - y % block, rect.top);
      const int bx1 = std::min<int>(bx0 - bx0 % block + block - 1, rect.right);
      const int by1 = std::min<int>(by0 - by0 % block + block - 1, rect.bottom);
      const BgrColor want = ExpectedMean(original, bx0, by0, bx1, by1, GetParam().step);
      ASSERT_EQ(want.blue, p.At(x, y)[0]) << x << "," << y;
      ASSERT_EQ(want.green, p.At(x, y)[1]) << x << "," << y;
      ASSERT_EQ(want.red, p.At(x, y)[2]) << x << "," << y;
      ASSERT_EQ(0, p.At(x, y)[3]);
    }
  }
}

// Levels 1 and 3 give blocks of 3 and 9 and sample every pixel; levels 4 and 7 give 12 and 21 and
// sample every second one.
INSTANTIATE_TEST_SUITE_P(Levels, MosaicLevelTest,
                         ::testing::Values(LevelCase{1, 1}, LevelCase{3, 1}, LevelCase{4, 2},
                                           LevelCase{7, 2}));

TEST(MosaicRectTest, FirstBlockOfARectangleAtFiveWithWidthNineIsFourWide) {
  Picture p = Gradient(30, 9);
  // The 9-pixel grid lines fall at 0, 9 and 18, so a rectangle starting at 5 gets a first block of
  // 5..8.
  MosaicRect(RECT{5, 0, 29, 8}, p.bytes.data(), 9, 9, false, p.w, p.h);
  // Columns 5..8 form one block, 9..17 the next.
  EXPECT_EQ(0, memcmp(p.At(5, 0), p.At(8, 8), 3));
  EXPECT_NE(0, memcmp(p.At(8, 0), p.At(9, 0), 3));
  EXPECT_EQ(0, memcmp(p.At(9, 0), p.At(17, 8), 3));
}

TEST(MosaicRectTest, RectangleBeyondThePictureIsClamped) {
  Picture p = Gradient(12, 12);
  // The rectangle is clamped to 0..11 both ways, leaving two 6-pixel blocks per axis.
  MosaicRect(RECT{-20, -20, 100, 100}, p.bytes.data(), 6, 6, false, p.w, p.h);
  EXPECT_EQ(0, memcmp(p.At(0, 0), p.At(5, 5), 3));
  EXPECT_EQ(0, memcmp(p.At(6, 6), p.At(11, 11), 3));
}

TEST(MosaicRectTest, ScatterIsRepeatableAndNearThreeQuartersOfTheMean) {
  Picture a(60, 60);
  a.Fill([](int, int, uint8_t* px) { px[0] = 200; px[1] = 100; px[2] = 40; });
  Picture b = a;
  const RECT rect{0, 0, 59, 59};
  MosaicRect(rect, a.bytes.data(), 30, 30, true, a.w, a.h);
  // Two runs over identical input must give identical bytes, so the scatter depends only on the
  // input.
  MosaicRect(rect, b.bytes.data(), 30, 30, true, b.w, b.h);
  EXPECT_EQ(a.bytes, b.bytes);

  const int base[3] = {200, 100, 40};
  bool differs = false;
  for (int by = 0; by < 60; by += 30)
    for (int bx = 0; bx < 60; bx += 30) {
      for (int c = 0; c < 3; ++c) {
        const int v = a.At(bx, by)[c];
        // Uniform input makes every block's mean equal base, so blue, for example, must land in
        // 150..172.
        EXPECT_GE(v, base[c] * 3 / 4);
        EXPECT_LE(v, base[c] * 3 / 4 + 22);
      }
      // At least one of the four blocks must differ from the first.
      differs |= memcmp(a.At(bx, by), a.At(0, 0), 3) != 0;
      // Each block must be one colour from its top-left to its bottom-right pixel.
      EXPECT_EQ(0, memcmp(a.At(bx, by), a.At(bx + 29, by + 29), 3));
    }
  EXPECT_TRUE(differs) << "every block got the same random brightness";
}

}  // namespace
