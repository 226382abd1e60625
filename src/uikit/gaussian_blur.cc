#include "uikit/gaussian_blur.h"

#include <windows.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

struct AlignedFree {
  void operator()(void* p) const { _aligned_free(p); }
};
using AlignedBuffer = std::unique_ptr<float, AlignedFree>;

AlignedBuffer AllocateFloats(size_t bytes) {
  return AlignedBuffer(static_cast<float*>(_aligned_malloc(bytes, 16)));
}

// The float picture of the last blur on this thread, kept for the next one: a screen-sized
// picture is tens of megabytes, and fresh pages cost more than the filter itself.
struct Scratch {
  AlignedBuffer image;
  size_t bytes = 0;
};

void WINAPI FreeScratch(void* scratch) {
  delete static_cast<Scratch*>(scratch);
}

// Each thread's Scratch hangs off a fiber-local slot whose callback frees it when the thread
// ends. Not a thread_local object with a destructor: with this toolchain's emulated
// thread-local storage such a destructor runs at thread exit after the object's own storage
// has been freed, and a fault there leaves the threading runtime's key lock held, so the
// process hangs in exit. FLS_OUT_OF_INDEXES when the system has no slot left.
DWORD ScratchSlot() {
  static const DWORD slot = ::FlsAlloc(&FreeScratch);
  return slot;
}

// This thread's Scratch, made on first use; null without a slot.
Scratch* ThreadScratch() {
  const DWORD slot = ScratchSlot();
  if (slot == FLS_OUT_OF_INDEXES)
    return nullptr;
  if (auto* scratch = static_cast<Scratch*>(::FlsGetValue(slot)))
    return scratch;
  auto scratch = std::make_unique<Scratch>();
  if (!::FlsSetValue(slot, scratch.get()))
    return nullptr;
  return scratch.release();
}

// A float picture of |bytes|: this thread's kept one, or |fallback| when none can be kept.
float* ScratchImage(size_t bytes, AlignedBuffer* fallback) {
  Scratch* scratch = ThreadScratch();
  if (scratch == nullptr) {
    *fallback = AllocateFloats(bytes);
    return fallback->get();
  }
  if (scratch->bytes < bytes) {
    scratch->image.reset();
    scratch->bytes = 0;
    scratch->image = AllocateFloats(bytes);
    if (scratch->image)
      scratch->bytes = bytes;
  }
  return scratch->image.get();
}

// One recurrence over |count| elements of four floats, |step| groups apart in |data|. The sum of
// the causal and anti-causal outputs goes to |out| (same spacing as |data| when |out_step|).
// |line| receives the causal outputs.
void FilterLinePlain(const GaussCoefficients& c, const float* data, int count, int step,
                     float* line, float* out, int out_step) {
  for (int ch = 0; ch < 4; ++ch) {
    const float x0 = data[ch];
    float xp = x0;               // x[i - 1]
    float yp = c.cprev * x0;     // y[i - 1]
    float ypp = yp;              // y[i - 2]
    for (int i = 0; i < count; ++i) {
      const float x = data[static_cast<ptrdiff_t>(i) * step * 4 + ch];
      const float y = c.a0 * x + c.a1 * xp - c.b1 * yp - c.b2 * ypp;
      line[i * 4 + ch] = y;
      xp = x;
      ypp = yp;
      yp = y;
    }
    const float xl = data[static_cast<ptrdiff_t>(count - 1) * step * 4 + ch];
    float xn = xl, xnn = xl;     // x[i + 1], x[i + 2]
    float zn = c.cnext * xl;     // z[i + 1]
    float znn = zn;              // z[i + 2]
    for (int i = count - 1; i >= 0; --i) {
      // Read before writing: |out| may be |data|.
      const float x = data[static_cast<ptrdiff_t>(i) * step * 4 + ch];
      const float z = c.a2 * xn + c.a3 * xnn - c.b1 * zn - c.b2 * znn;
      out[static_cast<ptrdiff_t>(i) * out_step * 4 + ch] = line[i * 4 + ch] + z;
      xnn = xn;
      xn = x;
      znn = zn;
      zn = z;
    }
  }
}

void WritePixel(const float* sum, uint8_t* pixel) {
  for (int ch = 0; ch < 3; ++ch)
    pixel[ch] = static_cast<uint8_t>(static_cast<int>(sum[ch]) & 0xFF);
}

}  // namespace

GaussCoefficients MakeGaussCoefficients(float sigma) {
  const float s = std::max(sigma, 0.5f);
  const float alpha = std::exp(0.527076f) / s;
  const float lambda = std::exp(-alpha);
  const float b2 = std::exp(-2 * alpha);
  const float k = (1 - lambda) * (1 - lambda) / (1 + 2 * alpha * lambda - b2);
  GaussCoefficients c;
  c.a0 = k;
  c.a1 = k * (alpha - 1) * lambda;
  c.a2 = k * (alpha + 1) * lambda;
  c.a3 = -k * b2;
  c.b1 = -2 * lambda;
  c.b2 = b2;
  c.cprev = (c.a0 + c.a1) / (1 + c.b1 + c.b2);
  c.cnext = (c.a2 + c.a3) / (1 + c.b1 + c.b2);
  return c;
}

void BlurRowsPlain(const GaussCoefficients& c, const uint8_t* source, int w, int h,
                   int stride_pixels, float* line, float* image) {
  for (int y = 0; y < h; ++y) {
    float* out = image + static_cast<ptrdiff_t>(y) * w * 4;
    const uint8_t* row = source + static_cast<ptrdiff_t>(y) * stride_pixels * 4;
    for (int i = 0; i < w * 4; ++i)
      out[i] = row[i];
    FilterLinePlain(c, out, w, 1, line, out, 1);
  }
}

void BlurColumnsPlain(const GaussCoefficients& c, float* image, int w, int h, int stride_pixels,
                      float* line, uint8_t* destination) {
  for (int x = 0; x < w; ++x) {
    float* column = image + static_cast<ptrdiff_t>(x) * 4;
    FilterLinePlain(c, column, h, w, line, column, w);
    for (int y = 0; y < h; ++y) {
      WritePixel(column + static_cast<ptrdiff_t>(y) * w * 4,
                 destination + (static_cast<ptrdiff_t>(y) * stride_pixels + x) * 4);
    }
  }
}

void GaussianBlur(bool use_vector, int w, int h, int stride, float sigma, const uint8_t* source,
                  uint8_t* destination) {
  if (static_cast<int64_t>(w) * h <= 15 || w <= 1 || h <= 1 || !source || !destination)
    return;
  AlignedBuffer line =
      AllocateFloats(static_cast<size_t>(std::max(w, h) + 16) * 16 * kColumnStrip);
  if (!line)
    return;
  AlignedBuffer unkept;
  float* image = ScratchImage((static_cast<size_t>(w) * h + 4) * 16, &unkept);
  if (image == nullptr) {
    std::fputs("memory alloc error\r\n", stdout);
    return;
  }
  const GaussCoefficients c = MakeGaussCoefficients(sigma);
  const int stride_pixels = stride / 4;
  if (use_vector) {
    BlurRowsVector(c, source, w, h, stride_pixels, line.get(), image);
    BlurColumnsVector(c, image, w, h, stride_pixels, line.get(), destination);
  } else {
    BlurRowsPlain(c, source, w, h, stride_pixels, line.get(), image);
    BlurColumnsPlain(c, image, w, h, stride_pixels, line.get(), destination);
  }
}

void ReleaseBlurScratch() {
  const DWORD slot = ScratchSlot();
  if (slot == FLS_OUT_OF_INDEXES)
    return;
  if (auto* scratch = static_cast<Scratch*>(::FlsGetValue(slot))) {
    scratch->image.reset();
    scratch->bytes = 0;
  }
}
