// The packed-float path of the blur: the four channels of a pixel are one SSE register. Built
// for SSE2 function by function, so the rest of a 32-bit program keeps running on any processor;
// callers take this path only when GetSseLevel() says SSE2 is there.
#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "uikit/gaussian_blur.h"

#define UIKIT_SSE2 __attribute__((target("sse2")))

namespace {

UIKIT_SSE2 inline __m128 LoadPixel(const uint8_t* pixel) {
  const __m128i zero = _mm_setzero_si128();
  __m128i v = _mm_cvtsi32_si128(*reinterpret_cast<const int*>(pixel));
  v = _mm_unpacklo_epi8(v, zero);
  v = _mm_unpacklo_epi16(v, zero);
  return _mm_cvtepi32_ps(v);
}

// Truncates towards zero and keeps the low byte of blue, green and red; alpha stays.
UIKIT_SSE2 inline void StorePixel(__m128 value, uint8_t* pixel) {
  __m128i v = _mm_and_si128(_mm_cvttps_epi32(value), _mm_set1_epi32(0xFF));
  v = _mm_packs_epi32(v, v);
  v = _mm_packus_epi16(v, v);
  uint32_t bgr = static_cast<uint32_t>(_mm_cvtsi128_si32(v)) & 0x00FFFFFFu;
  uint32_t old;
  std::memcpy(&old, pixel, 4);
  bgr |= old & 0xFF000000u;
  std::memcpy(pixel, &bgr, 4);
}

// |n| pixels in a row, four at a time where it can.
UIKIT_SSE2 inline void StorePixels(const __m128* sums, int n, uint8_t* pixels) {
  const __m128i low_bytes = _mm_set1_epi32(0xFF);
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  int j = 0;
  for (; j + 4 <= n; j += 4) {
    const __m128i a = _mm_packs_epi32(_mm_and_si128(_mm_cvttps_epi32(sums[j]), low_bytes),
                                      _mm_and_si128(_mm_cvttps_epi32(sums[j + 1]), low_bytes));
    const __m128i b = _mm_packs_epi32(_mm_and_si128(_mm_cvttps_epi32(sums[j + 2]), low_bytes),
                                      _mm_and_si128(_mm_cvttps_epi32(sums[j + 3]), low_bytes));
    const __m128i bgr = _mm_packus_epi16(a, b);
    __m128i* out = reinterpret_cast<__m128i*>(pixels + j * 4);
    const __m128i old = _mm_loadu_si128(out);
    _mm_storeu_si128(out, _mm_or_si128(_mm_andnot_si128(alpha, bgr), _mm_and_si128(alpha, old)));
  }
  for (; j < n; ++j)
    StorePixel(sums[j], pixels + j * 4);
}

struct Packed {
  __m128 a0, a1, a2, a3, b1, b2, cprev, cnext;
};

UIKIT_SSE2 Packed Pack(const GaussCoefficients& c) {
  return Packed{_mm_set1_ps(c.a0), _mm_set1_ps(c.a1), _mm_set1_ps(c.a2),
                _mm_set1_ps(c.a3), _mm_set1_ps(c.b1), _mm_set1_ps(c.b2),
                _mm_set1_ps(c.cprev), _mm_set1_ps(c.cnext)};
}

// The recurrence pair along up to kMax lines at once, so their dependency chains overlap.
// |load|(j, i) gives line j's element i; |line| keeps the causal outputs and |emit|(j, i, sum)
// receives each result, after element i has been loaded for the last time.
template <int kMax, typename Load, typename Emit>
UIKIT_SSE2 inline void FilterLines(const Packed& k, int n, int count, float* line, Load load,
                                   Emit emit) {
  __m128 xp[kMax], yp[kMax], ypp[kMax];
  for (int j = 0; j < n; ++j) {
    const __m128 first = load(j, 0);
    xp[j] = first;
    yp[j] = ypp[j] = _mm_mul_ps(k.cprev, first);
  }
  for (int i = 0; i < count; ++i) {
    for (int j = 0; j < n; ++j) {
      const __m128 v = load(j, i);
      __m128 y = _mm_add_ps(_mm_mul_ps(k.a0, v), _mm_mul_ps(k.a1, xp[j]));
      y = _mm_sub_ps(y, _mm_add_ps(_mm_mul_ps(k.b1, yp[j]), _mm_mul_ps(k.b2, ypp[j])));
      _mm_store_ps(line + (static_cast<ptrdiff_t>(i) * kMax + j) * 4, y);
      xp[j] = v;
      ypp[j] = yp[j];
      yp[j] = y;
    }
  }
  __m128 xn[kMax], xnn[kMax], zn[kMax], znn[kMax];
  for (int j = 0; j < n; ++j) {
    const __m128 last = load(j, count - 1);
    xn[j] = xnn[j] = last;
    zn[j] = znn[j] = _mm_mul_ps(k.cnext, last);
  }
  for (int i = count - 1; i >= 0; --i) {
    for (int j = 0; j < n; ++j) {
      const __m128 v = load(j, i);
      __m128 z = _mm_add_ps(_mm_mul_ps(k.a2, xn[j]), _mm_mul_ps(k.a3, xnn[j]));
      z = _mm_sub_ps(z, _mm_add_ps(_mm_mul_ps(k.b1, zn[j]), _mm_mul_ps(k.b2, znn[j])));
      emit(j, i, _mm_add_ps(_mm_load_ps(line + (static_cast<ptrdiff_t>(i) * kMax + j) * 4), z));
      xnn[j] = xn[j];
      xn[j] = v;
      znn[j] = zn[j];
      zn[j] = z;
    }
  }
}

}  // namespace

// Four rows at a time, read straight from the pixels; the sums go to the float image.
UIKIT_SSE2 void BlurRowsVector(const GaussCoefficients& c, const uint8_t* source, int w, int h,
                               int stride_pixels, float* line, float* image) {
  const Packed k = Pack(c);
  for (int y0 = 0; y0 < h; y0 += 4) {
    const int n = std::min(4, h - y0);
    const uint8_t* rows[4];
    float* out[4];
    for (int j = 0; j < n; ++j) {
      rows[j] = source + static_cast<ptrdiff_t>(y0 + j) * stride_pixels * 4;
      out[j] = image + static_cast<ptrdiff_t>(y0 + j) * w * 4;
    }
    FilterLines<4>(
        k, n, w, line, [&](int j, int i) UIKIT_SSE2 { return LoadPixel(rows[j] + i * 4); },
        [&](int j, int i, __m128 sum) UIKIT_SSE2 { _mm_store_ps(out[j] + i * 4, sum); });
  }
}

// Several columns at a time, row by row: each row step reads whole 64-byte lines of the float
// image instead of striding through the whole picture once per column.
UIKIT_SSE2 void BlurColumnsVector(const GaussCoefficients& c, float* image, int w, int h,
                                  int stride_pixels, float* line, uint8_t* destination) {
  const Packed k = Pack(c);
  const ptrdiff_t row = static_cast<ptrdiff_t>(w) * 4;
  for (int x0 = 0; x0 < w; x0 += kColumnStrip) {
    const int n = std::min(kColumnStrip, w - x0);
    const float* strip = image + static_cast<ptrdiff_t>(x0) * 4;
    __m128 sums[kColumnStrip];
    FilterLines<kColumnStrip>(
        k, n, h, line, [&](int j, int i) UIKIT_SSE2 { return _mm_load_ps(strip + i * row + j * 4); },
        [&](int j, int i, __m128 sum) UIKIT_SSE2 {
          sums[j] = sum;
          if (j == n - 1)
            StorePixels(sums, n, destination + (static_cast<ptrdiff_t>(i) * stride_pixels + x0) * 4);
        });
  }
}
