// The screenshot canvas while a free-hand stroke is drawn on a 1920 x 1080 picture: one paint
// after one more point, with the stroke 8,000 points long, against the same paint with the
// stroke 2 points long, measured in the same run (goal: at most 1.10 times, so a long stroke
// costs no more to paint than a short one). For comparison it also prints what drawing the long
// stroke whole costs, which every paint would add if the stroke were drawn from its first point.
// Painted into memory: it needs no screen.
#include <windows.h>

#include <cstdio>
#include <optional>

#include "base/win/scoped_gdi_object.h"
#include "base/win/scoped_hdc.h"
#include "base/win/scoped_select_object.h"
#include "bench_timing.h"
#include "ui/utils/dib_info.h"
#include "uikit/capture_edit.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kLongStroke = 8000;
constexpr int kShortStroke = 2;
constexpr int kRuns = 30;
const RECT kNowhere{-10, -10, -10, -10};

// The i-th point of a zigzag over the whole picture.
POINT StrokePoint(int i) {
  return POINT{40 + (i * 7) % (kWidth - 80), 40 + (i * 13) % (kHeight - 80)};
}

class Picture {
 public:
  Picture() : dc_(velt::CreateCompatibleDC(nullptr)) {
    BITMAPINFO info = ui::Dib32Info(kWidth, kHeight);
    void* bits = nullptr;
    bitmap_.Reset(::CreateDIBSection(dc_.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    selected_.emplace(dc_.Get(), bitmap_.Get());
  }
  HDC dc() const { return dc_.Get(); }

 private:
  velt::ScopedCreateDC dc_;
  velt::ScopedBitmap bitmap_;
  std::optional<velt::ScopedSelectObject> selected_;
};

// A stroke of |points| points being drawn, painted once so that its snapshot exists.
void StartStroke(CCaptureEdit& canvas, const Picture& frozen, const Picture& window, int points) {
  canvas.SetClipRect(RECT{0, 0, kWidth - 1, kHeight - 1});
  canvas.SetTool(kToolBrush);
  canvas.SetDrawing(true);
  const POINT first = StrokePoint(0);
  canvas.BeginDraw(first.x, first.y);
  for (int i = 1; i < points; ++i) {
    const POINT p = StrokePoint(i);
    canvas.OnMouseMove(p.x, p.y, kNowhere);
  }
  ::BitBlt(window.dc(), 0, 0, kWidth, kHeight, frozen.dc(), 0, 0, SRCCOPY);
  canvas.DrawUnits(window.dc());
}

// One paint as the capture window makes it: the frozen screen, then the canvas; each after one
// more point.
double PaintMs(CCaptureEdit& canvas, const Picture& frozen, const Picture& window, int points) {
  int next = points;
  return BestMs(kRuns, [&] {
    const POINT p = StrokePoint(next++);
    canvas.OnMouseMove(p.x, p.y, kNowhere);
    ::BitBlt(window.dc(), 0, 0, kWidth, kHeight, frozen.dc(), 0, 0, SRCCOPY);
    canvas.DrawUnits(window.dc());
    ::GdiFlush();
  });
}

}  // namespace

int main() {
  Picture frozen;
  for (int y = 0; y < kHeight; y += 4) {
    velt::ScopedBrush band(::CreateSolidBrush(RGB(235 - y / 20, 240 - y / 30, 246)));
    RECT r{0, y, kWidth, y + 4};
    ::FillRect(frozen.dc(), &r, band.Get());
  }
  Picture window;
  CCaptureEdit long_canvas;
  StartStroke(long_canvas, frozen, window, kLongStroke);
  const double long_ms = PaintMs(long_canvas, frozen, window, kLongStroke);
  CCaptureEdit short_canvas;
  StartStroke(short_canvas, frozen, window, kShortStroke);
  const double short_ms = PaintMs(short_canvas, frozen, window, kShortStroke);

  DrawUnit* stroke = long_canvas.GetCurrentUnit();
  const double whole_ms = BestMs(kRuns, [&] {
    velt::ScopedPen pen(::CreatePen(PS_SOLID, stroke->pen_width, stroke->color));
    velt::ScopedSelectObject selected(window.dc(), pen.Get());
    stroke->Draw(window.dc(), nullptr, false);
    ::GdiFlush();
  });
  std::printf("paint of %dx%d during a plain stroke, one point added: %.2f ms at %d points, "
              "%.2f ms at %d points; ratio %.2f (goal <= 1.10); the %d-point stroke drawn "
              "whole: %.2f ms more per paint\n",
              kWidth, kHeight, long_ms, kLongStroke, short_ms, kShortStroke, long_ms / short_ms,
              kLongStroke, whole_ms);
  return 0;
}
