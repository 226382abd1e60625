// In-memory 32-bit bottom-up pictures for the filter tests.
#ifndef TESTS_UIKIT_PIXEL_TEST_UTIL_H_
#define TESTS_UIKIT_PIXEL_TEST_UTIL_H_

#include <cstdint>
#include <functional>
#include <vector>

namespace uikit_test {

struct Picture {
  int w = 0;
  int h = 0;
  std::vector<uint8_t> bytes;

  Picture(int width, int height) : w(width), h(height), bytes(size_t(width) * height * 4, 0) {}
  // (x, y) with y growing downwards, as the filters' rectangles count.
  uint8_t* At(int x, int y) { return &bytes[(size_t(h - 1 - y) * w + x) * 4]; }
  void Fill(const std::function<void(int x, int y, uint8_t* bgra)>& f) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        f(x, y, At(x, y));
  }
};

}  // namespace uikit_test

#endif  // TESTS_UIKIT_PIXEL_TEST_UTIL_H_
