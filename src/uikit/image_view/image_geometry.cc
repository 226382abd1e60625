#include "uikit/image_view/image_geometry.h"

#include <algorithm>
#include <cmath>

namespace image_view {

namespace {

// Scales that are meant to be whole hundredths arrive as 0.6499999 and the like.
constexpr double kScaleEpsilon = 1e-4;

double FitScale(int avail_width, int avail_height, int image_width, int image_height) {
  const int spare_x = avail_width - image_width;
  const int spare_y = avail_height - image_height;
  if (spare_x >= 0 && spare_y >= 0)
    return 1.0;
  double tenths = 0;
  if (spare_x >= spare_y)
    tenths = image_height > 0 ? avail_height * 10.0 / image_height : 1;
  else
    tenths = image_width > 0 ? avail_width * 10.0 / image_width : 1;
  return std::max(1.0, tenths) / 10;
}

// A picture extent at a fitted scale, in whole pixels. The side that decided the scale must come
// out exactly at the room it was fitted to: avail / image * image may land just below the whole
// number (in doubles as on the x87's wider registers), and truncating it would lose a pixel.
int ScaledExtent(int extent, double scale) {
  return static_cast<int>(extent * scale + kScaleEpsilon);
}

}  // namespace

float CalcFitScale(int view_width, int view_height, int image_width, int image_height) {
  return static_cast<float>(FitScale(view_width, view_height, image_width, image_height));
}

void ClampOffset(int* offset, int view_extent, int image_extent) {
  if (view_extent >= image_extent) {
    *offset = 0;
    return;
  }
  const int half = (view_extent - image_extent) / 2;  // negative
  *offset = std::clamp(*offset, half, -half);
}

ImageWindowSize CalcImageWindowSize(int image_width, int image_height, int work_width,
                                    int work_height, bool maximised) {
  ImageWindowSize size;
  size.border = maximised ? 0 : kWindowBorder;
  const int avail_width = work_width - size.border;
  const int avail_height = work_height - size.border;
  const double scale = FitScale(avail_width, avail_height, image_width, image_height);
  size.width = std::min(ScaledExtent(image_width, scale), avail_width);
  size.height = std::min(ScaledExtent(image_height, scale), avail_height);
  return size;
}

double ZoomScale(double scale, bool out, bool* round_percent) {
  if (out) {
    if (scale <= kMinScale + kScaleEpsilon) {
      *round_percent = true;
      return scale;
    }
    return std::max(kMinScale, scale - kZoomStep);
  }
  if (scale >= kMaxScale - kScaleEpsilon)
    return scale;
  double next = scale + kZoomStep;
  if (next > 1.0 + kScaleEpsilon && next < 1.0 + kZoomStep - kScaleEpsilon)
    next = 1.0;  // crossing 100 % upwards snaps to it
  next = std::min(next, kMaxScale);
  if (next >= 1.0 - kScaleEpsilon)
    *round_percent = true;
  return next;
}

int ScalePercent(double scale, bool round_percent) {
  int percent = static_cast<int>(std::floor(scale * 100 + kScaleEpsilon));
  if (round_percent)
    percent = (percent + 5) / 10 * 10;
  return percent;
}

}  // namespace image_view
