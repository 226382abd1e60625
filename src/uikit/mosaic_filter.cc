/*
 * Pixelates a rectangle of a bottom-up BGRA buffer by walking a grid of blocks aligned to the
 * picture's origin. Each block is cut to the rectangle, then filled either with its own sampled
 * mean or with a scattered colour. The scattered colour comes from the whole rectangle's mean and
 * a generator seeded by the block's memory offset. Every filled pixel gets alpha 0.
 */
#include "uikit/mosaic_filter.h"

#include <algorithm>

namespace {

// The srand/rand contract (values 0 to 32767, one sequence per seed) with a generator of our
// own, so the scatter pattern is the same on every C library and leaves the global one alone.
class BlockRandom {
 public:
  explicit BlockRandom(uint32_t seed) : state_(seed) {}
  void Seed(uint32_t seed) { state_ = seed; }
  int Next() {
    // Unsigned arithmetic wraps modulo 2^32 by definition. Bits 16 to 30 are returned, so results
    // run from 0 to 32767.
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFF);
  }

 private:
  uint32_t state_;
};

int ScatterChannel(BlockRandom& random, int base) {
  // The result is three quarters of |base| plus up to about 21. Example: base 100 gives 75 when
  // Next is 0 and 96 when Next is 32767.
  return static_cast<int>((random.Next() * 85.0 / 32767 + base * 3) * 0.25);
}

BgrColor ScatterColor(const BgrColor& base, uint32_t seed) {
  BlockRandom random(seed);
  const int first = random.Next();
  // Seeds whose first output has a low byte of 128 or more restart from their second output, so
  // their channels come from a different sequence.
  if (first % 256 >= 128)
    random.Seed(static_cast<uint32_t>(random.Next()));
  BgrColor color;
  color.blue = ScatterChannel(random, base.blue);
  color.green = ScatterChannel(random, base.green);
  color.red = ScatterChannel(random, base.red);
  return color;
}

}  // namespace

BgrColor AverageBlockColor(const uint8_t* start, int w, int u, int t, int step) {
  int64_t blue = 0, green = 0, red = 0, count = 0;
  for (int row = 0; row < t; row += step) {
    // The offset is computed in ptrdiff_t so that row * w * 4 cannot overflow int on large
    // pictures.
    const uint8_t* line = start + static_cast<ptrdiff_t>(row) * w * 4;
    for (int column = 0; column < u; column += step) {
      const uint8_t* pixel = line + column * 4;
      blue += pixel[0];
      green += pixel[1];
      red += pixel[2];
      ++count;
    }
  }
  BgrColor color;
  // The count is 0 only when |u| or |t| is 0 or less; black is returned then.
  if (count == 0)
    return color;
  color.blue = static_cast<int>(blue / count);
  color.green = static_cast<int>(green / count);
  color.red = static_cast<int>(red / count);
  return color;
}

void FillBlock(const BgrColor& color, int w, int u, int t, uint8_t* start) {
  for (int row = 0; row < t; ++row) {
    uint8_t* pixel = start + static_cast<ptrdiff_t>(row) * w * 4;
    for (int column = 0; column < u; ++column, pixel += 4) {
      pixel[0] = static_cast<uint8_t>(color.blue);
      pixel[1] = static_cast<uint8_t>(color.green);
      pixel[2] = static_cast<uint8_t>(color.red);
      pixel[3] = 0;
    }
  }
}

void MosaicRect(RECT rect, uint8_t* pixels, int block_width, int block_height, bool scatter,
                int w, int h) {
  if (pixels == nullptr || w <= 0 || h <= 0 || block_width <= 0 || block_height <= 0)
    return;
  const int left = std::max<int>(rect.left, 0);
  const int top = std::max<int>(rect.top, 0);
  // The rectangle is inclusive, so it is clamped to the last column and row, w - 1 and h - 1.
  const int right = std::min<int>(rect.right, w - 1);
  const int bottom = std::min<int>(rect.bottom, h - 1);
  if (left > right || top > bottom)
    return;
  // When the block's width plus height exceeds 20, averaging samples every second pixel of every
  // second row.
  const int step = block_width + block_height > 20 ? 2 : 1;
  auto block_start = [&](int x, int y, int t) {
    // This converts top-down rows to bottom-up memory. A block covering rows y to y + t - 1 starts
    // at its bottom row h - y - t. Example: h 100, y 0, t 10 gives memory row 90.
    return static_cast<ptrdiff_t>(h - y - t) * w + x;
  };

  BgrColor base{0x7F, 0x7F, 0x7F};
  if (scatter) {
    const int t = bottom - top + 1;
    base = AverageBlockColor(pixels + block_start(left, top, t) * 4, w, right - left + 1, t, step);
  }
  for (int y = top; y <= bottom;) {
    // Blocks end on grid lines. Example: block_height 10 and y 23 give 10 - 3 = 7 rows, up to row
    // 30, unless the rectangle's bottom comes first.
    const int t = std::min(bottom - y + 1, block_height - y % block_height);
    for (int x = left; x <= right;) {
      const int u = std::min(right - x + 1, block_width - x % block_width);
      const ptrdiff_t index = block_start(x, y, t);
      uint8_t* start = pixels + index * 4;
      // The seed is the block's pixel offset, so a block at the same place gets the same colour on
      // every call.
      const BgrColor color = scatter ? ScatterColor(base, static_cast<uint32_t>(index))
                                     : AverageBlockColor(start, w, u, t, step);
      FillBlock(color, w, u, t, start);
      x += u;
    }
    y += t;
  }
}
