// The canvas on its own: units, undo and redo, clamping, and painting onto a memory DC.
#include "uikit/capture_edit.h"

#include <gtest/gtest.h>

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

}  // namespace
