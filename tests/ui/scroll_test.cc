// The scroll bar's parts and press handling, and the scrollable box's layout, line, page and
// wheel scrolling, without a native window (the timer manager runs on a hand-driven clock).
#include <memory>
#include <string>

#include "fake_timer.h"
#include "gtest/gtest.h"
#include "ui/control/scroll_bar.h"
#include "ui/core/control.h"
#include "ui/core/scrollable_box.h"
#include "ui/layout/vertical_layout.h"

namespace {

using ui::ScrollableBox;
using ui::ScrollBar;

// Extent along the bar's axis: width for a horizontal rectangle, height for a vertical one, so one
// table of cases serves both orientations.
int Length(const RECT& rect, bool horizontal) {
  return horizontal ? rect.right - rect.left : rect.bottom - rect.top;
}

// Builds a bare event of the given type at a point; wparam carries extra data such as a wheel
// delta.
ui::EventArgs MouseEvent(ui::EventType type, POINT point, WPARAM wparam = 0) {
  ui::EventArgs event;
  event.type = type;
  event.mouse_point = point;
  event.wparam = wparam;
  return event;
}

// One expected layout: the bar's length along its axis, whether both end buttons show, the range
// and position, and the thumb and button extents the bar must then report.
struct ThumbCase {
  const char* what;
  int length;
  bool buttons;
  int range;
  int position;
  int thumb_start;   // along the axis, from the bar's start
  int thumb_length;  // 0 for no thumb
  int button_length;
};

TEST(ScrollBarTest, PartsFollowLengthRangeAndPosition) {
  // With buttons of 16 the 232-long bar leaves a 200 track starting at 16. With no range the thumb
  // takes the whole track, 100 - 2 * 16 = 68. At 20 pixels the buttons get 10 each and no thumb
  // remains. The proportional start is 400 * (200 - 40) / 800 = 80, the same ratio the drag test
  // uses.
  const ThumbCase cases[] = {
      {"proportional thumb", 200, false, 800, 400, 80, 40, 0},
      {"minimum thumb", 100, false, 10000, 0, 0, 30, 0},
      {"thumb at the end stays in the track", 100, false, 10000, 10000, 70, 30, 0},
      {"buttons take room", 232, true, 800, 0, 16, 44, 16},
      {"no range fills the track", 100, true, 0, 0, 16, 68, 16},
      {"too short: squeezed buttons, no thumb", 20, true, 800, 0, 0, 0, 10},
  };
  for (bool horizontal : {false, true}) {
    for (const ThumbCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (horizontal ? " (horizontal)" : " (vertical)"));
      ScrollBar bar;
      bar.SetHorizontal(horizontal);
      bar.SetAttribute(L"showbutton1", c.buttons ? L"true" : L"false");
      bar.SetAttribute(L"showbutton2", c.buttons ? L"true" : L"false");
      bar.SetScrollRange(c.range);
      bar.SetScrollPos(c.position);
      bar.SetPos(horizontal ? RECT{0, 0, c.length, 16} : RECT{0, 0, 16, c.length});
      const RECT thumb = bar.GetThumbRect();
      EXPECT_EQ(Length(thumb, horizontal), c.thumb_length);
      // A bar with no thumb reports a zero-length rectangle, whose start means nothing and is not
      // checked.
      if (c.thumb_length > 0) {
        EXPECT_EQ(horizontal ? thumb.left : thumb.top, c.thumb_start);
      }
      EXPECT_EQ(Length(bar.GetButton1Rect(), horizontal), c.button_length);
      EXPECT_EQ(Length(bar.GetButton2Rect(), horizontal), c.button_length);
    }
  }
}

TEST(ScrollBarTest, RangeAndPositionAreClamped) {
  ScrollBar bar;
  // A negative range is held at 0, and a bar with nothing to scroll stays hidden.
  bar.SetScrollRange(-5);
  EXPECT_EQ(bar.GetScrollRange(), 0);
  EXPECT_FALSE(bar.IsVisible());
  bar.SetScrollRange(50);
  // Auto hide keeps a bar with a range hidden until its owner is hovered.
  EXPECT_FALSE(bar.IsVisible());
  // Positions are clamped into 0..range, and shrinking the range pulls a larger position down to
  // the new end.
  bar.SetScrollPos(80);
  EXPECT_EQ(bar.GetScrollPos(), 50);
  bar.SetScrollPos(-3);
  EXPECT_EQ(bar.GetScrollPos(), 0);
  bar.SetScrollPos(40);
  bar.SetScrollRange(20);
  EXPECT_EQ(bar.GetScrollPos(), 20);

  ScrollBar shown;
  shown.SetAttribute(L"autohidescroll", L"false");
  shown.SetScrollRange(0);
  shown.SetScrollRange(10);
  EXPECT_TRUE(shown.IsVisible());
}

TEST(ScrollBarTest, HeldButtonRepeatsFromTheSixthTick) {
  ui_test::FakeTimerScope timers;
  ScrollBar bar;
  bar.SetScrollRange(1000);
  bar.SetPos(RECT{0, 0, 16, 200});
  // The press at y = 195 is in the last pixels of a 200-long bar, inside button 2.
  auto down = MouseEvent(ui::EventType::ButtonDown, POINT{5, 195});  // button 2
  bar.HandleEvent(&down);
  EXPECT_EQ(bar.GetScrollPos(), 8);  // one line at the press
  // The extra 10 ms puts the clock past the fifth tick, yet the position holds. Only each tick
  // after that adds another line of 8.
  timers.Run(5 * ScrollBar::kRepeatMs + 10);
  EXPECT_EQ(bar.GetScrollPos(), 8);  // five ticks of waiting
  timers.Run(ScrollBar::kRepeatMs);
  EXPECT_EQ(bar.GetScrollPos(), 16);
  timers.Run(ScrollBar::kRepeatMs);
  EXPECT_EQ(bar.GetScrollPos(), 24);
  auto up = MouseEvent(ui::EventType::ButtonUp, POINT{5, 195});
  bar.HandleEvent(&up);
  // Ten more ticks after the release change nothing, and button 2 drops back to normal.
  timers.Run(10 * ScrollBar::kRepeatMs);
  EXPECT_EQ(bar.GetScrollPos(), 24);  // the release stopped the repeat
  EXPECT_EQ(bar.GetButton2State(), ui::kControlStateNormal);
}

TEST(ScrollBarTest, DraggingTheThumbMovesByTheTrackRatio) {
  ui_test::FakeTimerScope timers;
  ScrollBar bar;
  // With no buttons the track is the full 200, and at position 0 the thumb spans 0..40.
  bar.SetAttribute(L"showbutton1", L"false");
  bar.SetAttribute(L"showbutton2", L"false");
  bar.SetScrollRange(800);
  bar.SetPos(RECT{0, 0, 16, 200});
  ASSERT_EQ(bar.GetThumbRect().bottom, 40);
  // The press at y = 10 lands on the thumb and pushes it.
  auto down = MouseEvent(ui::EventType::ButtonDown, POINT{8, 10});
  bar.HandleEvent(&down);
  EXPECT_EQ(bar.GetThumbState(), ui::kControlStatePushed);
  auto move = MouseEvent(ui::EventType::MouseMove, POINT{8, 30});
  bar.HandleEvent(&move);
  EXPECT_EQ(bar.GetScrollPos(), 0);  // the position follows on the next tick
  timers.Run(ScrollBar::kRepeatMs + 1);
  // The 160 is the free track: 200 minus the 40-pixel thumb.
  EXPECT_EQ(bar.GetScrollPos(), 100);  // 20 * 800 / 160
  auto up = MouseEvent(ui::EventType::ButtonUp, POINT{8, 30});
  bar.HandleEvent(&up);
  // Releasing over the thumb leaves it hot rather than normal.
  EXPECT_EQ(bar.GetThumbState(), ui::kControlStateHot);
}

// A vertical list of |count| rows of |row| pixels in a box of |height|.
class ScrollableBoxTest : public ::testing::Test {
 protected:
  // Makes a fresh box on each call, so a test can Build again with other settings. |extra| is
  // applied after the vertical bar is switched on, and the layout runs once, after all rows exist.
  void Build(int count, int row = 30, int height = 100, const wchar_t* extra = L"") {
    box_ = std::make_unique<ScrollableBox>(std::make_unique<ui::VLayout>());
    box_->SetAttribute(L"vscrollbar", L"true");
    box_->ApplyAttributeList(extra);
    for (int i = 0; i < count; ++i)
      AddRow(row);
    height_ = height;
    Layout();
  }
  // The box takes ownership of the child. Rows set only a height, so their width comes from the
  // box's layout.
  ui::Control* AddRow(int row) {
    auto* child = new ui::Control();
    child->SetFixedHeight(row);
    box_->Add(child);
    return child;
  }
  // Lays the box out at 200 wide, which is where the scroll range is recomputed from the rows.
  void Layout() { box_->SetPos(RECT{0, 0, 200, height_}); }
  int Pos() const { return box_->GetScrollPos().cy; }
  // The delta goes through LONG_PTR so that a negative notch sign-extends into WPARAM.
  void Wheel(int delta) {
    auto event = MouseEvent(ui::EventType::ScrollWheel, POINT{10, 10},
                            static_cast<WPARAM>(static_cast<LONG_PTR>(delta)));
    box_->HandleEvent(&event);
  }
  void Key(WCHAR key) {
    ui::EventArgs event;
    event.type = ui::EventType::KeyDown;
    event.key = key;
    box_->HandleEvent(&event);
  }

  ui_test::FakeTimerScope timers_;
  std::unique_ptr<ScrollableBox> box_;
  int height_ = 100;
};

// Ten rows of 30 make 300 pixels in a 100-pixel view, leaving 200 to scroll. The bar sits at the
// right edge, at 184.
TEST_F(ScrollableBoxTest, OverflowBecomesTheRange) {
  Build(10);
  EXPECT_EQ(box_->GetScrollRange().cy, 200);
  EXPECT_EQ(box_->GetVerticalScrollBar()->GetPos().left, 184);
}

TEST_F(ScrollableBoxTest, WheelNotchesAnimateAndAccumulate) {
  Build(10);
  // A notch of -120 scrolls down. The test reads the animation's target, because the glide has not
  // advanced yet.
  Wheel(-120);
  EXPECT_EQ(box_->GetScrollAnimation().GetEndValue(), 30);
  timers_.Run(20);
  // The second notch adds to the first target, 30 + 30, instead of starting from the position
  // reached after 20 ms.
  Wheel(-120);  // while the first notch still glides
  EXPECT_EQ(box_->GetScrollAnimation().GetEndValue(), 60);
  timers_.Run(2000, 5);
  EXPECT_EQ(Pos(), 60);
  // A positive notch goes back up by the same step.
  Wheel(120);
  timers_.Run(2000, 5);
  EXPECT_EQ(Pos(), 30);
}

TEST_F(ScrollableBoxTest, ZeroUnitStepsTwentyPixels) {
  // A unit of 0 is not taken literally: one line step becomes 20 pixels.
  Build(10, 30, 100, L"vscrollunit=\"0\"");
  Key(VK_DOWN);
  EXPECT_EQ(box_->GetScrollAnimation().GetEndValue(), 20);
}

TEST_F(ScrollableBoxTest, LineScrollStopsAtTheEnds) {
  Build(10);
  // At 0 an upward line has nowhere to go, so no animation starts. END reaches the range at once
  // with no Run, and a downward line there starts nothing.
  Key(VK_UP);
  EXPECT_FALSE(box_->GetScrollAnimation().IsPlaying());
  Key(VK_END);
  EXPECT_EQ(Pos(), 200);
  Key(VK_DOWN);
  EXPECT_FALSE(box_->GetScrollAnimation().IsPlaying());
  // A target past the end is clamped when the animation gets there.
  box_->SetScrollPos(SIZE{0, 190});
  Key(VK_DOWN);
  timers_.Run(2000, 5);
  EXPECT_EQ(Pos(), 200);
}

TEST_F(ScrollableBoxTest, PagesMoveByTheViewLessPadding) {
  // Twenty rows in a 100-high view with 10 padding top and bottom: a page is 100 - 20 = 80. PAGE
  // DOWN, PAGE UP and HOME all take effect without running the clock.
  Build(20, 30, 100, L"padding=\"0,10,0,10\"");
  Key(VK_NEXT);
  EXPECT_EQ(Pos(), 80);
  Key(VK_NEXT);
  EXPECT_EQ(Pos(), 160);
  Key(VK_PRIOR);
  EXPECT_EQ(Pos(), 80);
  Key(VK_HOME);
  EXPECT_EQ(Pos(), 0);
}

TEST_F(ScrollableBoxTest, ShrinkingContentResetsAndHidesTheBar) {
  Build(10);
  // After scrolling to 150, a single 30-pixel row fits the 100 view. The range drops to 0, the
  // position resets and the bar hides.
  box_->SetScrollPos(SIZE{0, 150});
  box_->RemoveAll();
  AddRow(30);
  Layout();
  EXPECT_EQ(box_->GetScrollRange().cy, 0);
  EXPECT_EQ(Pos(), 0);
  EXPECT_FALSE(box_->GetVerticalScrollBar()->IsVisible());
}

TEST_F(ScrollableBoxTest, HoldEndFollowsGrowingContent) {
  Build(10, 30, 100, L"holdend=\"true\"");
  box_->ScrollToBottom(true, false);
  ASSERT_EQ(Pos(), 200);
  // Two more rows make 360 pixels and a range of 260, and hold end keeps the view pinned to the
  // new end.
  AddRow(30);
  AddRow(30);
  Layout();
  EXPECT_EQ(box_->GetScrollRange().cy, 260);
  EXPECT_EQ(Pos(), 260);

  // Build replaces the box, so this half runs with default settings.
  Build(10);
  box_->ScrollToBottom(true, false);
  AddRow(30);
  Layout();
  EXPECT_EQ(Pos(), 200);  // without hold end the view stays where it was
}

TEST_F(ScrollableBoxTest, SolidBarsNarrowTheChildren) {
  // A solid bar plus its 4-pixel right padding comes off the children's width; the default
  // floating bar leaves them the full 200.
  Build(10, 30, 100, L"scrollbarfloat=\"false\" scrollbarpadding=\"0,0,4,0\"");
  const int bar = box_->GetVerticalScrollBar()->GetFixedWidth();
  EXPECT_EQ(box_->GetItemAt(0)->GetWidth(), 200 - bar - 4);
  Build(10);
  EXPECT_EQ(box_->GetItemAt(0)->GetWidth(), 200);
}

TEST_F(ScrollableBoxTest, HitTestsMoveIntoContentCoordinates) {
  Build(10);
  box_->SetScrollPos(SIZE{0, 60});
  POINT pt = {10, 5};  // the view's top shows row 2 (60..90)
  // The callback accepts the first control offered. The hit point is taken in view coordinates and
  // offset by the scroll position, which is how y = 5 reaches row 2.
  ui::Control* found = box_->FindControl(
      [](ui::Control* c, void*) { return c; }, &pt, ui::kFindHitTest | ui::kFindVisible);
  EXPECT_EQ(found, box_->GetItemAt(2));
}

}  // namespace
