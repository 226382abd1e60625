// The viewer's sizing and zoom arithmetic, free of windows so that it can be checked on its own:
// how far a picture is scaled to fit, how large the window becomes for it, how a pan offset is
// held inside the view, and the zoom steps with their percentages.
#ifndef UIKIT_IMAGE_VIEW_IMAGE_GEOMETRY_H_
#define UIKIT_IMAGE_VIEW_IMAGE_GEOMETRY_H_

namespace image_view {

// The smallest window and the frame kept around the picture when not maximised.
constexpr int kMinWindowWidth = 700;
constexpr int kMinWindowHeight = 500;
constexpr int kWindowBorder = 24;
constexpr double kMinScale = 0.1;
constexpr double kMaxScale = 5.0;
constexpr double kZoomStep = 0.1;

// 1 when the picture fits both ways; otherwise the axis that overflows by more pixels decides
// (the height on a tie), in tenths, never below 0.1.
float CalcFitScale(int view_width, int view_height, int image_width, int image_height);

// Keeps a pan offset so that a picture larger than the view never shows an edge inside it; 0
// when the view is at least as large as the picture.
void ClampOffset(int* offset, int view_extent, int image_extent);

struct ImageWindowSize {
  int width = 0;   // the scaled picture
  int height = 0;
  int border = 0;  // what the window adds around it
};

// The picture's size scaled to fit a work area of |work_width| x |work_height| less the border
// (none when maximised), cut to that area.
ImageWindowSize CalcImageWindowSize(int image_width, int image_height, int work_width,
                                    int work_height, bool maximised);

// The scale after one zoom step from |scale|; |round_percent| is switched on as the steps
// say. Returns |scale| unchanged at the limits.
double ZoomScale(double scale, bool out, bool* round_percent);

// The percentage shown for |scale|: truncated, but immune to the binary error of steps of 0.1
// (0.65 shows 65, not 64); rounded to tens when |round_percent|.
int ScalePercent(double scale, bool round_percent);

}  // namespace image_view

#endif  // UIKIT_IMAGE_VIEW_IMAGE_GEOMETRY_H_
