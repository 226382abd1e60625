// The canvas on its own: units, undo and redo, clamping, and painting onto a memory DC.
#include "uikit/capture_edit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/win/scoped_gdi_object.h"
#include "base/win/scoped_hdc.h"
#include "base/win/scoped_select_object.h"
#include "ui/utils/dib_info.h"
#include "ui/utils/gdiplus_include.h"

namespace {

const RECT kClip{20, 20, 119, 99};

class CaptureEditTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token_, &input, nullptr);
  }
  static void TearDownTestSuite() { Gdiplus::GdiplusShutdown(token_); }

  CaptureEditTest() { canvas_.SetClipRect(kClip); }

  void Stroke(int tool, POINT from, POINT to, int steps = 4) {
    canvas_.SetTool(tool);
    canvas_.SetDrawing(true);
    canvas_.BeginDraw(from.x, from.y);
    const RECT nowhere{-10, -10, -10, -10};
    for (int i = 1; i <= steps; ++i)
      canvas_.OnMouseMove(from.x + (to.x - from.x) * i / steps,
                          from.y + (to.y - from.y) * i / steps, nowhere);
    canvas_.EndDraw(to.x, to.y);
  }

  static inline ULONG_PTR token_ = 0;
  CCaptureEdit canvas_;
};

// A 32-bit bottom-up picture the canvas paints on. Each paint starts, as the capture window's
// does, by painting the frozen screen: a backdrop of bands that is nowhere one colour.
class Surface {
 public:
  Surface(int w, int h) : w_(w), h_(h), dc_(velt::CreateCompatibleDC(nullptr)) {
    BITMAPINFO info = ui::Dib32Info(w, h);
    bitmap_.Reset(::CreateDIBSection(dc_.Get(), &info, DIB_RGB_COLORS, &bits_, nullptr, 0));
    selected_ = std::make_unique<velt::ScopedSelectObject>(dc_.Get(), bitmap_.Get());
  }
  bool IsValid() const { return bits_ != nullptr; }

  void Paint(CCaptureEdit& canvas) {
    for (int y = 0; y < h_; y += 3) {
      velt::ScopedBrush band(::CreateSolidBrush(RGB(200 + y % 50, 120 + y, 255 - y)));
      RECT r{0, y, w_, y + 3};
      ::FillRect(dc_.Get(), &r, band.Get());
    }
    canvas.DrawUnits(dc_.Get());
    ::GdiFlush();
  }
  uint32_t Pixel(int x, int y) const {
    return static_cast<const uint32_t*>(bits_)[(h_ - 1 - y) * w_ + x] & 0xFFFFFF;
  }
  // How many pixels of |area| (edges included) differ from |other| (of the same size).
  int Differences(const Surface& other, const RECT& area) const {
    int count = 0;
    for (int y = area.top; y <= area.bottom; ++y)
      for (int x = area.left; x <= area.right; ++x)
        count += Pixel(x, y) != other.Pixel(x, y);
    return count;
  }

 private:
  int w_;
  int h_;
  velt::ScopedCreateDC dc_;
  velt::ScopedBitmap bitmap_;
  void* bits_ = nullptr;
  std::unique_ptr<velt::ScopedSelectObject> selected_;
};

// The same units painted whole: no snapshot, every unit and the stroke from its first point.
// Compared over the selection, which is what the picture sent is cut to (a wide pen's edge
// outside it shows only while everything is painted whole).
int DifferencesFromWholeDrawing(CCaptureEdit& canvas, const Surface& painted, int w, int h) {
  Surface whole(w, h);
  canvas.DiscardLayers();
  whole.Paint(canvas);
  return painted.Differences(whole, canvas.GetClipRect());
}

TEST_F(CaptureEditTest, EachToolMakesItsUnit) {
  Stroke(kToolRectangle, {30, 30}, {60, 50});
  Stroke(kToolEllipse, {30, 30}, {60, 50});
  Stroke(kToolLine, {30, 30}, {60, 50});
  Stroke(kToolArrow, {30, 30}, {60, 50});
  Stroke(kToolBrush, {30, 30}, {60, 50});
  Stroke(kToolMosaic, {30, 30}, {60, 50});
  Stroke(kToolFrostedGlass, {30, 30}, {60, 50});
  const auto& done = canvas_.GetDoneUnits();
  ASSERT_EQ(7u, done.size());
  EXPECT_NE(nullptr, dynamic_cast<DrawUnitRectangle*>(done[0].get()));
  EXPECT_NE(nullptr, dynamic_cast<DrawUnitEllipse*>(done[1].get()));
  EXPECT_NE(nullptr, dynamic_cast<DrawUnitLine*>(done[2].get()));
  EXPECT_NE(nullptr, dynamic_cast<DrawUnitArrow*>(done[3].get()));
  EXPECT_EQ(kFilterNone, done[4]->filter_kind);
  EXPECT_EQ(kFilterMosaic, done[5]->filter_kind);
  EXPECT_EQ(kFilterFrostedGlass, done[6]->filter_kind);
  EXPECT_EQ(1, done[5]->filter_level);  // no palette: level 1
  EXPECT_EQ(60, done[0]->end.x);
  EXPECT_EQ(50, done[0]->end.y);
  EXPECT_FALSE(canvas_.IsDrawing());
  EXPECT_EQ(nullptr, canvas_.GetCurrentUnit());
}

TEST_F(CaptureEditTest, ThreeStrokesTwoUndosThenANewStrokeDropsTheUndone) {
  for (int i = 0; i < 3; ++i)
    Stroke(kToolRectangle, {30 + i, 30}, {60, 50});
  EXPECT_TRUE(canvas_.Undo());
  EXPECT_TRUE(canvas_.Undo());
  EXPECT_EQ(1u, canvas_.GetDoneUnits().size());
  EXPECT_EQ(2u, canvas_.GetUndoneUnits().size());
  EXPECT_EQ(31, canvas_.GetUndoneUnits().back()->start.x);  // the last undone is at the end
  EXPECT_TRUE(canvas_.Redo());
  EXPECT_EQ(31, canvas_.GetDoneUnits().back()->start.x);
  Stroke(kToolEllipse, {40, 40}, {70, 70});
  EXPECT_TRUE(canvas_.GetUndoneUnits().empty());
  EXPECT_FALSE(canvas_.Redo());
  EXPECT_EQ(3u, canvas_.GetDoneUnits().size());
  canvas_.Reset();
  EXPECT_TRUE(canvas_.GetDoneUnits().empty());
  EXPECT_FALSE(canvas_.Undo());
  EXPECT_EQ(kToolNone, canvas_.GetTool());
}

TEST_F(CaptureEditTest, BrushPointsStayInTheSelectionAndRepeatsAreDropped) {
  canvas_.SetTool(kToolBrush);
  canvas_.SetDrawing(true);
  canvas_.BeginDraw(50, 50);
  const RECT nowhere{-10, -10, -10, -10};
  canvas_.OnMouseMove(300, 50, nowhere);   // far right of the selection
  canvas_.OnMouseMove(300, 50, nowhere);   // the same point again
  canvas_.OnMouseMove(50, -40, nowhere);   // above it
  auto* brush = dynamic_cast<DrawUnitBrush*>(canvas_.GetCurrentUnit());
  ASSERT_NE(nullptr, brush);
  ASSERT_EQ(3u, brush->points.size());
  EXPECT_EQ(119, brush->points[1].x);
  EXPECT_EQ(50, brush->points[1].y);
  EXPECT_EQ(50, brush->points[2].x);
  EXPECT_EQ(20, brush->points[2].y);
  canvas_.EndDraw(500, 500);
  EXPECT_EQ(119, canvas_.GetDoneUnits().back()->end.x);
  EXPECT_EQ(99, canvas_.GetDoneUnits().back()->end.y);
}

TEST_F(CaptureEditTest, ATextPlacementOfFivePixelsOrLessOpensNothing) {
  Stroke(kToolText, {30, 30}, {35, 60});
  EXPECT_FALSE(canvas_.HasTextBox());
  EXPECT_TRUE(canvas_.GetDoneUnits().empty());
  EXPECT_EQ(nullptr, canvas_.GetCurrentUnit());
}

TEST(ArrowHeadTest, WidthEightGivesAFortyPixelBaseAndShortArrowsVanish) {
  POINT head[3];
  ASSERT_TRUE(ComputeArrowHead({10, 10}, {110, 10}, 8, 0.65f, head));
  EXPECT_EQ(110, head[0].x);
  EXPECT_EQ(10, head[0].y);
  EXPECT_EQ(40, std::abs(head[2].y - head[1].y));
  EXPECT_EQ(head[1].x, head[2].x);
  EXPECT_LT(head[1].x, 110);  // the base lies behind the tip
  // Pointing left, and straight down (the vertical case).
  ASSERT_TRUE(ComputeArrowHead({110, 10}, {10, 10}, 1, 0.65f, head));
  EXPECT_EQ(10, head[0].x);
  EXPECT_GT(head[1].x, 10);
  EXPECT_EQ(10, std::abs(head[2].y - head[1].y));
  ASSERT_TRUE(ComputeArrowHead({50, 10}, {50, 90}, 4, 0.65f, head));
  EXPECT_EQ(50, head[0].x);
  EXPECT_EQ(90, head[0].y);
  EXPECT_LT(head[1].y, 90);
  EXPECT_FALSE(ComputeArrowHead({10, 10}, {13, 7}, 1, 0.65f, head));
}

// A picture with a rectangle drawn, then a mosaic stroke over it: the stroke's texture is made
// from the surface as painted so far, so the rectangle's pixels are pixelated too.
TEST_F(CaptureEditTest, AMosaicStrokePixelatesAnEarlierRectangle) {
  const int w = 140, h = 120;
  BITMAPINFO info = ui::Dib32Info(w, h);
  void* bits = nullptr;
  velt::ScopedCreateDC dc = velt::CreateCompatibleDC(nullptr);
  velt::ScopedBitmap bitmap(CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  ASSERT_TRUE(bitmap);
  velt::ScopedSelectObject selected(dc.Get(), bitmap.Get());
  RECT all{0, 0, w, h};
  FillRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

  Stroke(kToolRectangle, {30, 30}, {90, 80});
  Stroke(kToolMosaic, {25, 55}, {95, 55}, 8);
  canvas_.DrawUnits(dc.Get());
  GdiFlush();
  auto pixel = [&](int x, int y) {
    return static_cast<const uint32_t*>(bits)[(h - 1 - y) * w + x] & 0xFFFFFF;
  };
  // Without the mosaic the rectangle's left edge (x 30) is red and x 31 white; under the
  // stroke (level 1: 3 x 3 blocks on the origin grid) both lie in the block 30..32 and share
  // one averaged colour.
  EXPECT_EQ(0xE60013u, pixel(30, 40));  // above the stroke: the edge in the default red
  EXPECT_NE(pixel(30, 40), pixel(31, 40));
  EXPECT_EQ(pixel(30, 55), pixel(31, 55));
  EXPECT_EQ(pixel(30, 55), pixel(32, 55));
  EXPECT_NE(0xFFFFFFu, pixel(31, 55));
  EXPECT_NE(pixel(30, 55), pixel(30, 40));
}

// While a plain stroke is drawn, a paint draws only the points added since the last one: the
// earlier part comes from the snapshot, so a colour changed in between shows on the new part only.
TEST_F(CaptureEditTest, APlainStrokePaintsOnlyThePointsAddedSinceTheLastPaint) {
  Surface surface(140, 120);
  ASSERT_TRUE(surface.IsValid());
  const RECT nowhere{-10, -10, -10, -10};
  canvas_.SetTool(kToolBrush);
  canvas_.SetDrawing(true);
  canvas_.BeginDraw(30, 40);
  canvas_.OnMouseMove(60, 40, nowhere);
  canvas_.OnMouseMove(90, 40, nowhere);
  surface.Paint(canvas_);
  EXPECT_EQ(0xE60013u, surface.Pixel(45, 40));
  canvas_.GetCurrentUnit()->color = RGB(0, 0, 255);
  canvas_.OnMouseMove(90, 80, nowhere);
  surface.Paint(canvas_);
  EXPECT_EQ(0xE60013u, surface.Pixel(45, 40));  // not painted again
  EXPECT_EQ(0x0000FFu, surface.Pixel(90, 60));
  surface.Paint(canvas_);  // an expose with nothing new
  EXPECT_EQ(0xE60013u, surface.Pixel(45, 40));
  EXPECT_EQ(0x0000FFu, surface.Pixel(90, 60));
}

// Whatever happens between the paints of a stroke (paints after every point or after several,
// paints with nothing new, an undo and a redo of an earlier unit, a larger selection), the
// picture equals the same units painted whole, during the stroke and after it.
TEST(CaptureEditPaintTest, PaintsDuringAStrokeEqualTheWholeDrawing) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  const struct {
    const char* name;
    int tool;
    int paint_every;  // points between two paints
    bool expose;      // a second paint after each, with nothing new
    bool undo_redo;   // the earlier rectangle undone at a third of the stroke, redone at two
    bool larger;      // the selection grows after the rectangle
  } cases[] = {
      {"every point", kToolBrush, 1, false, false, false},
      {"every fifth with exposes", kToolBrush, 5, true, false, false},
      {"undo and redo meanwhile", kToolBrush, 3, false, true, false},
      {"larger selection", kToolBrush, 4, true, false, true},
      {"mosaic", kToolMosaic, 2, true, true, false},
  };
  const int w = 150, h = 130;
  const RECT nowhere{-10, -10, -10, -10};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CCaptureEdit canvas;
    canvas.SetClipRect(kClip);
    Surface surface(w, h);
    ASSERT_TRUE(surface.IsValid());
    canvas.SetTool(kToolRectangle);
    canvas.SetDrawing(true);
    canvas.BeginDraw(30, 30);
    canvas.EndDraw(90, 80);
    surface.Paint(canvas);
    if (c.larger)
      canvas.SetClipRect(RECT{10, 10, 139, 119});
    surface.Paint(canvas);

    canvas.SetTool(c.tool);
    canvas.SetDrawing(true);
    canvas.BeginDraw(25, 25);
    canvas.GetCurrentUnit()->pen_width = 3;
    const int points = 90;
    for (int i = 1; i <= points; ++i) {
      // A zigzag that leaves the selection now and then.
      canvas.OnMouseMove(22 + i * 3 / 2, 15 + (i % 9) * 12, nowhere);
      if (c.undo_redo && i == points / 3) {
        EXPECT_TRUE(canvas.Undo());
      }
      if (c.undo_redo && i == 2 * points / 3) {
        EXPECT_TRUE(canvas.Redo());
      }
      if (i % c.paint_every != 0)
        continue;
      surface.Paint(canvas);
      if (c.expose)
        surface.Paint(canvas);
      if (i % 30 == 0) {
        ASSERT_EQ(0, DifferencesFromWholeDrawing(canvas, surface, w, h)) << "point " << i;
      }
    }
    surface.Paint(canvas);
    EXPECT_EQ(0, DifferencesFromWholeDrawing(canvas, surface, w, h));
    canvas.EndDraw(120, 60);
    surface.Paint(canvas);
    EXPECT_EQ(0, DifferencesFromWholeDrawing(canvas, surface, w, h));
    for (bool undo : {true, false}) {
      EXPECT_TRUE(undo ? canvas.Undo() : canvas.Redo());
      surface.Paint(canvas);
      surface.Paint(canvas);
      EXPECT_EQ(0, DifferencesFromWholeDrawing(canvas, surface, w, h)) << (undo ? "undo" : "redo");
    }
  }
  Gdiplus::GdiplusShutdown(token);
}

}  // namespace
