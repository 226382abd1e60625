// The screenshot canvas while a free-hand stroke (pen width 4) is drawn on a 1920 x 1080
// picture: one paint after one more point, with the stroke 8,000 points long, against the same
// paint with the stroke 2 points long, the two taken in turns in the same run. What the long
// stroke costs a paint more is set beside what drawing it whole costs, which every paint would
// add if the stroke were drawn from its first point (goal: at most a quarter of it).
// Painted into memory: it needs no screen.
#include <windows.h>

#include <algorithm>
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
constexpr int kRuns = 60;
constexpr int kPenWidth = 4;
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
  canvas.GetCurrentUnit()->pen_width = kPenWidth;
  for (int i = 1; i < points; ++i) {
    const POINT p = StrokePoint(i);
    canvas.OnMouseMove(p.x, p.y, kNowhere);
  }
  ::BitBlt(window.dc(), 0, 0, kWidth, kHeight, frozen.dc(), 0, 0, SRCCOPY);
  canvas.DrawUnits(window.dc());
}

// One paint as the capture window makes it after one more point: the frozen screen, then the
// canvas.
class Painting {
 public:
  Painting(CCaptureEdit& canvas, const Picture& frozen, const Picture& window, int points)
      : canvas_(canvas), frozen_(frozen), window_(window), next_(points) {}
  double PaintMs() {
    const POINT p = StrokePoint(next_++);
    canvas_.OnMouseMove(p.x, p.y, kNowhere);
    const double start = NowMs();
    ::BitBlt(window_.dc(), 0, 0, kWidth, kHeight, frozen_.dc(), 0, 0, SRCCOPY);
    canvas_.DrawUnits(window_.dc());
    ::GdiFlush();
    return NowMs() - start;
  }

 private:
  CCaptureEdit& canvas_;
  const Picture& frozen_;
  const Picture& window_;
  int next_;
};

}  // namespace

int main() {
  Picture frozen;
  for (int y = 0; y < kHeight; y += 4) {
    velt::ScopedBrush band(::CreateSolidBrush(RGB(235 - y / 20, 240 - y / 30, 246)));
    RECT r{0, y, kWidth, y + 4};
    ::FillRect(frozen.dc(), &r, band.Get());
  }
  Picture long_window;
  Picture short_window;
  CCaptureEdit long_canvas;
  StartStroke(long_canvas, frozen, long_window, kLongStroke);
  CCaptureEdit short_canvas;
  StartStroke(short_canvas, frozen, short_window, kShortStroke);
  Painting long_painting(long_canvas, frozen, long_window, kLongStroke);
  Painting short_painting(short_canvas, frozen, short_window, kShortStroke);
  double long_ms = 1e30;
  double short_ms = 1e30;
  for (int i = 0; i < kRuns; ++i) {  // in turns: both see the same load of the machine
    long_ms = std::min(long_ms, long_painting.PaintMs());
    short_ms = std::min(short_ms, short_painting.PaintMs());
  }
  Picture& window = long_window;

  DrawUnit* stroke = long_canvas.GetCurrentUnit();
  const double whole_ms = BestMs(kRuns, [&] {
    velt::ScopedPen pen(::CreatePen(PS_SOLID, stroke->pen_width, stroke->color));
    velt::ScopedSelectObject selected(window.dc(), pen.Get());
    stroke->Draw(window.dc(), nullptr, false);
    ::GdiFlush();
  });
  const double extra_ms = std::max(0.0, long_ms - short_ms);
  std::printf("paint of %dx%d during a plain stroke, one point added: %.2f ms at %d points, "
              "%.2f ms at %d points: %.2f ms more; the %d-point stroke drawn whole: %.2f ms; "
              "ratio %.2f (goal <= 0.25)\n",
              kWidth, kHeight, long_ms, kLongStroke, short_ms, kShortStroke, extra_ms,
              kLongStroke, whole_ms, extra_ms / whole_ms);
  return 0;
}
