// Shrinking by area: the exact pixels for small fixtures (flat colours, checkers, edges shared
// by two target pixels at odd sizes, premultiplied alpha), the rows a caller's stride lays out,
// the sizes refused, and the same result whatever the number of threads.
#include "uikit/image_view/area_shrink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using image_view::ShrinkByArea;
using image_view::SourceRows;
using image_view::TargetRows;

// Rows of |width| x |height| pixels of |bytes| bytes each, |padding| spare bytes after each row.
struct Pixels {
  int width, height, bytes, stride;
  std::vector<uint8_t> data;

  Pixels(int w, int h, int b, int padding = 0)
      : width(w), height(h), bytes(b), stride(w * b + padding), data(size_t(stride) * h, 0xEE) {}
  uint8_t* At(int x, int y) { return &data[size_t(y) * stride + size_t(x) * bytes]; }
  // Each pixel from |channels| (B, G, R[, A]) per pixel, row after row.
  Pixels& Set(const std::vector<int>& channels) {
    size_t i = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < bytes; ++c)
          At(x, y)[c] = static_cast<uint8_t>(channels[i++]);
    return *this;
  }
  Pixels& Fill(std::vector<int> pixel) {
    std::vector<int> all;
    for (int i = 0; i < width * height; ++i)
      all.insert(all.end(), pixel.begin(), pixel.end());
    return Set(all);
  }
  SourceRows Source() const { return SourceRows{data.data(), width, height, stride, bytes}; }
  TargetRows Target() { return TargetRows{data.data(), width, height, stride, bytes}; }
  // B, G, R, A of every pixel, row after row (padding left out).
  std::vector<int> Channels() {
    std::vector<int> out;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        out.insert(out.end(), At(x, y), At(x, y) + bytes);
    return out;
  }
};

TEST(AreaShrinkTest, SmallFixturesGiveTheAreaMeans) {
  const struct {
    const char* what;
    int sw, sh, bytes;
    std::vector<int> source;
    int tw, th;
    std::vector<int> expected;
  } cases[] = {
      {"a flat colour stays flat at an odd ratio", 7, 5, 3, {}, 3, 2, {}},
      {"a 2x2 checker averages, halves rounded up", 2, 2, 3,
       {0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0}, 1, 1, {128, 128, 128, 255}},
      {"3 to 2: the middle pixel is shared by both, a third each", 3, 1, 3,
       {0, 30, 60, 90, 90, 90, 180, 150, 120}, 2, 1, {30, 50, 70, 255, 150, 130, 110, 255}},
      {"5 to 2 down a column: 2.5 rows each", 1, 5, 3,
       {10, 0, 0, 20, 0, 0, 30, 0, 0, 40, 0, 0, 250, 0, 0}, 1, 2, {18, 0, 0, 255, 122, 0, 0, 255}},
      {"to one pixel: the mean of all", 3, 3, 3,
       {9, 0, 0, 0, 9, 0, 0, 0, 9, 9, 0, 0, 0, 9, 0, 0, 0, 9, 9, 0, 0, 0, 9, 0, 0, 0, 9}, 1, 1,
       {3, 3, 3, 255}},
      {"the same size copies", 2, 1, 4, {1, 2, 3, 4, 250, 251, 252, 253}, 2, 1,
       {1, 2, 3, 4, 250, 251, 252, 253}},
      {"premultiplied: clear beside opaque white is half-clear white", 2, 1, 4,
       {0, 0, 0, 0, 255, 255, 255, 255}, 1, 1, {128, 128, 128, 128}},
  };
  for (const auto& c : cases) {
    Pixels source(c.sw, c.sh, c.bytes, 3);  // padded rows: the stride is the caller's
    if (c.source.empty())
      source.Fill({12, 200, 77});
    else
      source.Set(c.source);
    Pixels target(c.tw, c.th, 4, 8);
    ASSERT_TRUE(ShrinkByArea(source.Source(), target.Target(), 1)) << c.what;
    std::vector<int> expected = c.expected;
    if (expected.empty())
      expected = Pixels(c.tw, c.th, 4).Fill({12, 200, 77, 255}).Channels();
    EXPECT_EQ(expected, target.Channels()) << c.what;
    EXPECT_EQ(0xEE, target.data[size_t(c.tw) * 4]) << c.what << ": the padding is left alone";
  }
}

TEST(AreaShrinkTest, FineDetailBecomesItsMeanNotAlias) {
  // One-pixel stripes, black and white, shrunk by 3.5: sampling a few pixels would give black
  // or white blotches; the area mean is a flat grey near the half.
  Pixels source(70, 4, 3);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 70; ++x)
      for (int c = 0; c < 3; ++c)
        source.At(x, y)[c] = x % 2 ? 255 : 0;
  Pixels target(20, 1, 4);
  ASSERT_TRUE(ShrinkByArea(source.Source(), target.Target(), 1));
  for (int x = 0; x < 20; ++x) {
    EXPECT_NEAR(128, target.At(x, 0)[0], 20) << x;  // 1.5 to 2 whites in 3.5
    EXPECT_EQ(255, target.At(x, 0)[3]) << x;
  }
}

TEST(AreaShrinkTest, RefusesWhatItCannotShrink) {
  Pixels source(4, 4, 3);
  const struct {
    const char* what;
    int tw, th, target_bytes, source_bytes;
  } cases[] = {
      {"wider target", 5, 2, 4, 3},
      {"taller target", 2, 5, 4, 3},
      {"empty target", 0, 2, 4, 3},
      {"three-byte target", 2, 2, 3, 3},
      {"two-byte source", 2, 2, 4, 2},
  };
  for (const auto& c : cases) {
    Pixels target(c.tw, c.th, c.target_bytes);
    SourceRows rows = source.Source();
    rows.bytes_per_pixel = c.source_bytes;
    EXPECT_FALSE(ShrinkByArea(rows, target.Target(), 1)) << c.what;
    for (uint8_t byte : target.data)
      ASSERT_EQ(0xEE, byte) << c.what << ": nothing written";
  }
}

TEST(AreaShrinkTest, ThreadsGiveTheSameResultAsOne) {
  // Large enough that the rows are split; an uneven pattern, so a band's seam would show.
  Pixels source(2300, 1900, 3);
  for (int y = 0; y < source.height; ++y)
    for (int x = 0; x < source.width; ++x)
      for (int c = 0; c < 3; ++c)
        source.At(x, y)[c] = static_cast<uint8_t>((x * 7 + y * 13 + c * 61 + x * y) & 0xFF);
  Pixels alone(611, 377, 4), shared(611, 377, 4);
  ASSERT_TRUE(ShrinkByArea(source.Source(), alone.Target(), 1));
  ASSERT_TRUE(ShrinkByArea(source.Source(), shared.Target(), 4));
  EXPECT_TRUE(alone.data == shared.data);
}

}  // namespace
