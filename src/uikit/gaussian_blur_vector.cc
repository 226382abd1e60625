// The packed-float path of the blur: the four channels of a pixel are one SSE register. Built
// for SSE2 function by function, so the rest of a 32-bit program keeps running on any processor;
// callers take this path only when GetSseLevel() says SSE2 is there.
#include <emmintrin.h>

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
  alignas(16) int32_t v[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(v), _mm_cvttps_epi32(value));
  pixel[0] = static_cast<uint8_t>(v[0] & 0xFF);
  pixel[1] = static_cast<uint8_t>(v[1] & 0xFF);
  pixel[2] = static_cast<uint8_t>(v[2] & 0xFF);
}

struct Packed {
  __m128 a0, a1, a2, a3, b1, b2, cprev, cnext;
};

UIKIT_SSE2 Packed Pack(const GaussCoefficients& c) {
  return Packed{_mm_set1_ps(c.a0), _mm_set1_ps(c.a1), _mm_set1_ps(c.a2),
                _mm_set1_ps(c.a3), _mm_set1_ps(c.b1), _mm_set1_ps(c.b2),
                _mm_set1_ps(c.cprev), _mm_set1_ps(c.cnext)};
}

// The recurrence pair over |count| groups |step| groups apart; |out| may be |data|.
UIKIT_SSE2 void FilterLineVector(const Packed& k, const float* data, int count, int step,
                                 float* line, float* out) {
  const ptrdiff_t stride = static_cast<ptrdiff_t>(step) * 4;
  __m128 x0 = _mm_load_ps(data);
  __m128 xp = x0;
  __m128 yp = _mm_mul_ps(k.cprev, x0);
  __m128 ypp = yp;
  for (int i = 0; i < count; ++i) {
    const __m128 x = _mm_load_ps(data + i * stride);
    __m128 y = _mm_add_ps(_mm_mul_ps(k.a0, x), _mm_mul_ps(k.a1, xp));
    y = _mm_sub_ps(y, _mm_add_ps(_mm_mul_ps(k.b1, yp), _mm_mul_ps(k.b2, ypp)));
    _mm_store_ps(line + i * 4, y);
    xp = x;
    ypp = yp;
    yp = y;
  }
  const __m128 xl = _mm_load_ps(data + (count - 1) * stride);
  __m128 xn = xl, xnn = xl;
  __m128 zn = _mm_mul_ps(k.cnext, xl);
  __m128 znn = zn;
  for (int i = count - 1; i >= 0; --i) {
    const __m128 x = _mm_load_ps(data + i * stride);
    __m128 z = _mm_add_ps(_mm_mul_ps(k.a2, xn), _mm_mul_ps(k.a3, xnn));
    z = _mm_sub_ps(z, _mm_add_ps(_mm_mul_ps(k.b1, zn), _mm_mul_ps(k.b2, znn)));
    _mm_store_ps(out + i * stride, _mm_add_ps(_mm_load_ps(line + i * 4), z));
    xnn = xn;
    xn = x;
    znn = zn;
    zn = z;
  }
}

}  // namespace

UIKIT_SSE2 void BlurRowsVector(const GaussCoefficients& c, const uint8_t* source, int w, int h,
                               int stride_pixels, float* line, float* image) {
  const Packed k = Pack(c);
  for (int y = 0; y < h; ++y) {
    float* out = image + static_cast<ptrdiff_t>(y) * w * 4;
    const uint8_t* row = source + static_cast<ptrdiff_t>(y) * stride_pixels * 4;
    for (int x = 0; x < w; ++x)
      _mm_store_ps(out + x * 4, LoadPixel(row + x * 4));
    FilterLineVector(k, out, w, 1, line, out);
  }
}

UIKIT_SSE2 void BlurColumnsVector(const GaussCoefficients& c, float* image, int w, int h,
                                  int stride_pixels, float* line, uint8_t* destination) {
  const Packed k = Pack(c);
  for (int x = 0; x < w; ++x) {
    float* column = image + static_cast<ptrdiff_t>(x) * 4;
    FilterLineVector(k, column, h, w, line, column);
    for (int y = 0; y < h; ++y) {
      StorePixel(_mm_load_ps(column + static_cast<ptrdiff_t>(y) * w * 4),
                 destination + (static_cast<ptrdiff_t>(y) * stride_pixels + x) * 4);
    }
  }
}
