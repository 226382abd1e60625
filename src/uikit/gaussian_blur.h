// Deriche's recursive approximation of a Gaussian blur on a 32-bit picture (blue, green, red,
// alpha per pixel), used for the frosted-glass strokes of the screenshot canvas. Its cost does
// not depend on sigma.
#ifndef UIKIT_GAUSSIAN_BLUR_H_
#define UIKIT_GAUSSIAN_BLUR_H_

#include <cstdint>

struct GaussCoefficients {
  float a0, a1, a2, a3, b1, b2, cprev, cnext;
};

// The filter for |sigma| (below 0.5 counts as 0.5); its gain on a uniform picture is 1.
GaussCoefficients MakeGaussCoefficients(float sigma);

// Blurs the w x h picture of |source| into |destination| (they may be the same buffer); the
// alpha bytes of the destination are left alone. Pictures of 15 pixels or fewer, or one pixel
// wide or high, and a failed allocation leave the pixels unchanged. |use_vector| takes the
// packed-float code, which needs SSE2 (see GetSseLevel); both paths agree up to float rounding.
void GaussianBlur(bool use_vector, int w, int h, int stride, float sigma, const uint8_t* source,
                  uint8_t* destination);

// Frees the float picture that blurs on this thread keep for the next one (about 16 bytes per
// pixel of the largest picture blurred); the next blur allocates it again.
void ReleaseBlurScratch();

// Columns the vector path filters side by side; |line| holds (max(w, h) + 16) x this many
// groups of four floats.
constexpr int kColumnStrip = 8;

// The two passes of each path. |image| holds w x h groups of four floats.
void BlurRowsPlain(const GaussCoefficients& c, const uint8_t* source, int w, int h,
                   int stride_pixels, float* line, float* image);
void BlurColumnsPlain(const GaussCoefficients& c, float* image, int w, int h, int stride_pixels,
                      float* line, uint8_t* destination);
void BlurRowsVector(const GaussCoefficients& c, const uint8_t* source, int w, int h,
                    int stride_pixels, float* line, float* image);
void BlurColumnsVector(const GaussCoefficients& c, float* image, int w, int h, int stride_pixels,
                       float* line, uint8_t* destination);

#endif  // UIKIT_GAUSSIAN_BLUR_H_
