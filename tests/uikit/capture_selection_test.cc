/*
 * Tests the window-free geometry of a screen-capture selection: clamping, hit testing a point
 * against the selection's corners and edges, applying a drag for the hit code found, choosing a
 * cursor per code, and placing the veil panels, edge lines, handles, toolbar, size tip and send
 * bar. Every helper takes RECT and POINT values and returns plain numbers, so each case checks
 * exact coordinates. The hit code from HitTestSelection is what ApplyDrag and HitCursorId consume.
 */
#include "uikit/capture_selection.h"

#include <gtest/gtest.h>

namespace {

// Right and bottom are the last pixel column and row, as the clamp to 1919 and 1079 shows.
const RECT kClient{0, 0, 1919, 1079};

bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != 0; }

TEST(CaptureSelectionTest, ClampNormalisesThenKeepsInsideTheClient) {
  // Reversed corners are swapped first; coordinates outside the client are then pinned to its
  // edges.
  EXPECT_TRUE(Same(RECT{10, 20, 300, 400}, ClampSelection(RECT{300, 400, 10, 20}, kClient)));
  EXPECT_TRUE(Same(RECT{0, 0, 1919, 1079}, ClampSelection(RECT{-50, 2000, 2500, -9}, kClient)));
}

struct HitCase {
  int x, y;
  int code;
};

class HitTestCase : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitTestCase, GrabsTheRightPart) {
  const RECT sel{100, 100, 300, 200};
  EXPECT_EQ(GetParam().code, HitTestSelection(sel, GetParam().x, GetParam().y, nullptr))
      << GetParam().x << "," << GetParam().y;
}

// With a 100..300 by 100..200 selection, a point counts as on an edge up to 3 pixels outside (97
// and 203 hit, 96 and 204 miss); near a corner it counts for the corner, even 3 pixels inside
// (103,103). Any other point inside moves the selection.
INSTANTIATE_TEST_SUITE_P(
    Points, HitTestCase,
    ::testing::Values(HitCase{97, 97, HitTopLeft}, HitCase{103, 103, HitTopLeft},
                      HitCase{303, 98, HitTopRight}, HitCase{98, 202, HitBottomLeft},
                      HitCase{300, 200, HitBottomRight}, HitCase{99, 150, HitLeft},
                      HitCase{200, 102, HitTop}, HitCase{301, 150, HitRight},
                      HitCase{200, 203, HitBottom}, HitCase{200, 150, HitMove},
                      HitCase{96, 150, HitNone}, HitCase{200, 96, HitNone},
                      HitCase{200, 204, HitNone}, HitCase{350, 150, HitNone}));

TEST(CaptureSelectionTest, TheVisibleToolBarGrabsNothing) {
  const RECT sel{100, 100, 300, 200};
  const RECT toolbar{150, 140, 300, 178};
  EXPECT_EQ(HitNone, HitTestSelection(sel, 200, 150, &toolbar));
  // Points inside the toolbar rect, its right and bottom edges included, hit nothing even where
  // the selection would move.
  EXPECT_EQ(HitNone, HitTestSelection(sel, 300, 178, &toolbar));  // edges included
  EXPECT_EQ(HitMove, HitTestSelection(sel, 120, 150, &toolbar));
}

TEST(CaptureSelectionTest, DragsMoveOrResizeAndANewPressCollapses) {
  struct Case { int code; RECT want; } cases[] = {
      {HitMove, {110, 95, 310, 195}},    {HitLeft, {120, 100, 300, 200}},
      {HitRight, {100, 100, 120, 200}},  {HitTop, {100, 95, 300, 200}},
      {HitBottom, {100, 100, 300, 95}},  {HitTopRight, {100, 95, 120, 200}},
      {HitTopLeft, {120, 95, 300, 200}}, {HitBottomRight, {100, 100, 120, 95}},
      {HitBottomLeft, {120, 100, 300, 95}}, {HitNone, {120, 95, 120, 95}},
      {4096, {100, 100, 300, 200}},
  };
  for (const Case& c : cases) {
    RECT sel{100, 100, 300, 200};
    // The drag is from (110,100) to (120,95): a move shifts by +10,-5, a resize sets the grabbed
    // edges to 120 or 95 without reordering (bottom 95 stays above top 100), HitNone collapses to
    // the point, and an unknown code leaves the rectangle unchanged.
    ApplyDrag(&sel, 120, 95, 110, 100, c.code);
    EXPECT_TRUE(Same(c.want, sel)) << c.code;
  }
}

TEST(CaptureSelectionTest, CursorsFollowTheHitCode) {
  EXPECT_EQ(IDC_SIZEALL, HitCursorId(HitMove));
  EXPECT_EQ(IDC_SIZEWE, HitCursorId(HitRight));
  EXPECT_EQ(IDC_SIZENS, HitCursorId(HitTop));
  EXPECT_EQ(IDC_SIZENESW, HitCursorId(HitBottomLeft));
  EXPECT_EQ(IDC_SIZENWSE, HitCursorId(HitTopLeft));
  EXPECT_EQ(IDC_ARROW, HitCursorId(HitNone));
}

// For the empty 50,60 rectangle the right panel is 1919 - 50 wide; once the width is 1 it is 1919
// - 51 - 1, and the bottom panel loses one row as well though the height is still 0. Lines and
// handles are all hidden only in the empty case.
TEST(CaptureSelectionTest, ZeroAreaShowsNoEdgesAndTheVeilCoversOneMorePixel) {
  const SelectionChrome empty = ComputeSelectionChrome(RECT{50, 60, 50, 60}, kClient);
  const SelectionChrome area = ComputeSelectionChrome(RECT{50, 60, 51, 60}, kClient);
  EXPECT_EQ(50, empty.left_panel_width);
  EXPECT_EQ(60, empty.top_panel_height);
  EXPECT_EQ(1919 - 50, empty.right_panel_width);
  EXPECT_EQ(1079 - 60, empty.bottom_panel_height);
  EXPECT_EQ(1919 - 51 - 1, area.right_panel_width);
  EXPECT_EQ(1079 - 60 - 1, area.bottom_panel_height);
  for (const ChromePiece& p : empty.lines) EXPECT_FALSE(p.visible);
  for (const ChromePiece& p : empty.handles) EXPECT_FALSE(p.visible);
  EXPECT_TRUE(area.lines[kLineTop].visible);
  EXPECT_TRUE(area.handles[kHandleBottomRight].visible);
}

TEST(CaptureSelectionTest, MiddleHandlesOnlyOnSidesLongerThanEighteen) {
  // 19 wide and 18 high: the top middle handle shows and the left one does not. Handle positions
  // are the anchor minus 4, the top one anchored at 100 + 19 / 2.
  const SelectionChrome c = ComputeSelectionChrome(RECT{100, 100, 119, 118}, kClient);
  EXPECT_TRUE(c.handles[kHandleTop].visible);     // 19 wide
  EXPECT_FALSE(c.handles[kHandleLeft].visible);   // 18 high
  EXPECT_EQ(100 + 9 - 4, c.handles[kHandleTop].x);
  EXPECT_EQ(100 - 4, c.handles[kHandleTop].y);
  EXPECT_EQ(119 - 4, c.handles[kHandleBottomRight].x);
  EXPECT_EQ(118 - 4, c.handles[kHandleBottomRight].y);
  const ChromePiece& right = c.lines[kLineRight];
  EXPECT_EQ(119, right.x);
  EXPECT_EQ(1, right.width);
  EXPECT_EQ(18, right.height);
}

TEST(CaptureSelectionTest, ToolBarGoesBelowAboveOrInside) {
  // Below, right-aligned, at least as wide as the bar.
  RECT r = ComputeToolbarRect(RECT{500, 300, 600, 400}, 304, 38, 1080);
  // Top 400 + 8, bottom 408 + 38; the selection is only 100 wide, so the bar's 304 are laid
  // leftward from its right edge, 600.
  EXPECT_TRUE(Same(RECT{296, 408, 600, 446}, r));
  // No room below: above.
  r = ComputeToolbarRect(RECT{500, 300, 900, 1060}, 304, 38, 1080);
  // 1060 + 8 + 38 passes 1080, so the bar sits 8 above the top (292) and spans the full 400 width.
  EXPECT_TRUE(Same(RECT{500, 254, 900, 292}, r));
  // No room above either: inside, at the bottom.
  r = ComputeToolbarRect(RECT{0, 10, 100, 1070}, 304, 70, 1080);
  // No room either side: the bar goes inside, its bottom 8 above 1070 and its left on the
  // selection's.
  EXPECT_TRUE(Same(RECT{0, 992, 304, 1062}, r));
}

TEST(CaptureSelectionTest, SizeTipFlipsAwayFromScreenEdges) {
  const RECT sel{100, 100, 1900, 1070};
  POINT p = ComputeSizeTipPosition(500, 500, sel, 1920, 1080);
  // By default the tip sits 85 left of and 50 above the cursor.
  EXPECT_EQ(415, p.x);
  EXPECT_EQ(450, p.y);
  p = ComputeSizeTipPosition(1900, 1070, sel, 1920, 1080);  // at the far corner, screen edge
  EXPECT_EQ(1815, p.x);
  EXPECT_EQ(1020, p.y);
  p = ComputeSizeTipPosition(20, 20, RECT{0, 0, 400, 400}, 1920, 1080);
  // At (20,20) the default offsets would give -65,-30, so the tip goes 10 right and 10 below
  // instead.
  EXPECT_EQ(30, p.x);
  EXPECT_EQ(30, p.y);
}

TEST(CaptureSelectionTest, SendBarSitsAboveOrInsideTheTop) {
  POINT p = ComputeSendBarPosition(RECT{100, 100, 300, 300}, 120, 1920);
  EXPECT_EQ(100, p.x);
  // The bar sits 34 above the top, left-aligned with the selection.
  EXPECT_EQ(66, p.y);
  p = ComputeSendBarPosition(RECT{1850, 10, 1900, 300}, 120, 1920);
  EXPECT_EQ(1800, p.x);
  // 1850 + 120 passes 1920, so x becomes 1920 - 120; top 10 leaves no room for 34 above, so the
  // bar sits 4 inside the top.
  EXPECT_EQ(14, p.y);
}

}  // namespace
