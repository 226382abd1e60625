#include "uikit/image_view/area_shrink.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>
#include <vector>

namespace image_view {

namespace {

// Weights are fixed point: the taps of one target pixel sum to exactly kOne, so a flat colour
// comes out unchanged. After the pass along a row, sums keep kRowBits fractional bits, so the
// pass down the columns stays within 32 bits (255 << (kRowBits + kWeightBits) < 2^32).
constexpr int kWeightBits = 12;
constexpr uint32_t kOne = 1u << kWeightBits;
constexpr int kRowBits = 8;
constexpr int kRowShift = kWeightBits - kRowBits;
constexpr int kFinalShift = kRowBits + kWeightBits;
// Below this many source pixels a thread costs more than it saves.
constexpr int64_t kPixelsPerThread = 1 << 20;

// For each target index along one axis: the first source index it covers and the weights of the
// source indices from there on.
struct Taps {
  std::vector<int> first;
  std::vector<int> begin;  // into |weights|; one more entry than targets
  std::vector<uint32_t> weights;

  int Count(int target) const { return begin[target + 1] - begin[target]; }
  const uint32_t* WeightsOf(int target) const { return &weights[begin[target]]; }
};

// Rounding leaves the sum a little off kOne; the largest weight absorbs the difference.
void MakeWeightsWhole(uint32_t* weights, int count) {
  uint32_t sum = 0;
  for (int i = 0; i < count; ++i)
    sum += weights[i];
  uint32_t* largest = std::max_element(weights, weights + count);
  *largest = *largest + kOne - sum;
}

Taps MakeTaps(int source_extent, int target_extent) {
  Taps taps;
  const double ratio = static_cast<double>(source_extent) / target_extent;
  taps.begin.push_back(0);
  for (int t = 0; t < target_extent; ++t) {
    const double start = t * ratio;
    const double end = std::min<double>(source_extent, (t + 1) * ratio);
    const int first = std::min(source_extent - 1, static_cast<int>(start));
    const int last = std::max(first, std::min(source_extent, static_cast<int>(std::ceil(end))) - 1);
    const size_t offset = taps.weights.size();
    for (int s = first; s <= last; ++s) {
      const double covered = std::min<double>(end, s + 1) - std::max<double>(start, s);
      taps.weights.push_back(static_cast<uint32_t>(std::lround(std::max(0.0, covered) / ratio * kOne)));
    }
    MakeWeightsWhole(&taps.weights[offset], last - first + 1);
    taps.first.push_back(first);
    taps.begin.push_back(static_cast<int>(taps.weights.size()));
  }
  return taps;
}

// One source row shrunk along its length: four sums a pixel, with kRowBits fractional bits.
template <int kBytes>
void ShrinkRow(const uint8_t* row, const Taps& taps, uint32_t* out) {
  const int width = static_cast<int>(taps.first.size());
  for (int x = 0; x < width; ++x, out += 4) {
    const uint8_t* pixel = row + static_cast<intptr_t>(taps.first[x]) * kBytes;
    const uint32_t* weight = taps.WeightsOf(x);
    uint32_t b = 0, g = 0, r = 0, a = 0;
    for (int k = taps.Count(x); k > 0; --k, ++weight, pixel += kBytes) {
      b += *weight * pixel[0];
      g += *weight * pixel[1];
      r += *weight * pixel[2];
      if (kBytes == 4)
        a += *weight * pixel[3];
    }
    constexpr uint32_t kHalf = 1u << (kRowShift - 1);
    out[0] = (b + kHalf) >> kRowShift;
    out[1] = (g + kHalf) >> kRowShift;
    out[2] = (r + kHalf) >> kRowShift;
    out[3] = kBytes == 4 ? (a + kHalf) >> kRowShift : 255u << kRowBits;
  }
}

class Shrinker {
 public:
  Shrinker(const SourceRows& source, const TargetRows& target)
      : source_(source), target_(target), across_(MakeTaps(source.width, target.width)),
        down_(MakeTaps(source.height, target.height)) {}

  // Target rows [first, end): each source row is shrunk along once and added, weighted, to the
  // one or two target rows that cover it.
  void Run(int first, int end) const {
    const size_t values = static_cast<size_t>(target_.width) * 4;
    std::vector<uint32_t> shrunk(values), spare(values), sums(values);
    int shrunk_row = -1;
    for (int y = first; y < end; ++y) {
      std::fill(sums.begin(), sums.end(), 0u);
      const uint32_t* weight = down_.WeightsOf(y);
      for (int k = 0; k < down_.Count(y); ++k, ++weight) {
        const int row = down_.first[y] + k;
        if (row != shrunk_row) {
          ShrinkSourceRow(row, spare.data());
          shrunk.swap(spare);
          shrunk_row = row;
        }
        for (size_t i = 0; i < values; ++i)
          sums[i] += *weight * shrunk[i];
      }
      Store(sums.data(), target_.Row(y));
    }
  }

 private:
  void ShrinkSourceRow(int row, uint32_t* out) const {
    if (source_.bytes_per_pixel == 3)
      ShrinkRow<3>(source_.Row(row), across_, out);
    else
      ShrinkRow<4>(source_.Row(row), across_, out);
  }

  void Store(const uint32_t* sums, uint8_t* out) const {
    constexpr uint32_t kHalf = 1u << (kFinalShift - 1);
    for (int i = 0; i < target_.width * 4; ++i)
      out[i] = static_cast<uint8_t>((sums[i] + kHalf) >> kFinalShift);
  }

  const SourceRows source_;
  const TargetRows target_;
  const Taps across_;
  const Taps down_;
};

int ThreadsFor(const SourceRows& source, const TargetRows& target, int threads) {
  const int64_t pixels = static_cast<int64_t>(source.width) * source.height;
  const int64_t useful = std::max<int64_t>(1, pixels / kPixelsPerThread);
  return static_cast<int>(std::clamp<int64_t>(std::min<int64_t>(threads, useful), 1, target.height));
}

}  // namespace

bool ShrinkByArea(const SourceRows& source, const TargetRows& target, int threads) {
  if (target.width <= 0 || target.height <= 0 || target.width > source.width ||
      target.height > source.height || target.bytes_per_pixel != 4 ||
      (source.bytes_per_pixel != 3 && source.bytes_per_pixel != 4))
    return false;
  const Shrinker shrinker(source, target);
  const int count = ThreadsFor(source, target, threads);
  auto band = [&shrinker, &target, count](int i) {
    shrinker.Run(target.height * i / count, target.height * (i + 1) / count);
  };
  std::vector<std::thread> helpers;
  int started = 1;
  try {
    for (; started < count; ++started)
      helpers.emplace_back(band, started);
  } catch (const std::system_error&) {
    // No more threads: the bands left are done here.
  }
  for (int i = started; i < count; ++i)
    band(i);
  band(0);
  for (std::thread& helper : helpers)
    helper.join();
  return true;
}

}  // namespace image_view
