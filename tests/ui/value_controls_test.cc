// Progress bars and sliders: the filled part, the thumb, values from points, the wheel and the
// range rules, without a native window.
#include <string>

#include "gtest/gtest.h"
#include "ui/control/progress.h"
#include "ui/control/slider.h"

namespace {

// Builds a bare event with only the type, the point and wparam set, enough for HandleEvent on a
// control that has no window.
ui::EventArgs Event(ui::EventType type, POINT point = {0, 0}, WPARAM wparam = 0) {
  ui::EventArgs event;
  event.type = type;
  event.mouse_point = point;
  event.wparam = wparam;
  return event;
}

// One fill case: the orientation, the bar size, the range, the value and the filled rectangle
// expected in bar coordinates.
struct FillCase {
  const char* what;
  bool horizontal;
  int width, height;
  int min, max;
  double value;
  RECT expected;
};

TEST(ProgressTest, FilledPartFollowsTheValue) {
  // Worked numbers: 50 of 100 on 200 px fills 100; 25% of 80 px fills the bottom 20, so top = 60;
  // (15 - 10) / (20 - 10) of 100 fills 50; 1/3 of 100 truncates to 33.
  const FillCase cases[] = {
      {"half of a horizontal bar", true, 200, 12, 0, 100, 50, {0, 0, 100, 12}},
      {"vertical fills from the bottom", false, 20, 80, 0, 100, 25, {0, 60, 20, 80}},
      {"offset range", true, 100, 10, 10, 20, 15, {0, 0, 50, 10}},
      {"fraction truncates", true, 100, 10, 0, 3, 1, {0, 0, 33, 10}},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.what);
    ui::Progress progress;
    progress.SetHorizontal(c.horizontal);
    progress.SetMinValue(c.min);
    progress.SetMaxValue(c.max);
    progress.SetValue(c.value);
    progress.SetPos(RECT{0, 0, c.width, c.height});
    const RECT r = progress.GetProgressRect();
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
}

TEST(ProgressTest, RangeRulesNeverDivideByZero) {
  ui::Progress progress;
  progress.SetPos(RECT{0, 0, 100, 10});
  progress.SetAttribute(L"max", L"100");
  progress.SetAttribute(L"value", L"150");  // markup keeps what it says until painted
  EXPECT_EQ(progress.GetValue(), 150);
  progress.SetValue(150);  // code is clamped at once
  EXPECT_EQ(progress.GetValue(), 100);
  progress.SetValue(-4);
  EXPECT_EQ(progress.GetValue(), 0);
  progress.SetMinValue(5);
  // With min = max = 5 the range is taken as 5..6, so a value of 9 is clamped to 6 and the bar is
  // filled across all 100 px.
  progress.SetMaxValue(5);  // an empty range counts one unit
  progress.SetValue(9);
  EXPECT_EQ(progress.GetValue(), 6);
  EXPECT_EQ(progress.GetProgressRect().right, 100);
  EXPECT_EQ(progress.GetFixedHeight(), ui::Progress::kDefaultHeight);
}

// A value of 5 in 0..10 on a 100 px track puts the thumb centre at 50; the thumb spans 45..55 and
// sits at y 5 in the 20 px height, and the fill ends at that centre.
TEST(SliderTest, ThumbAndFillMeetAtTheThumbCentre) {
  ui::Slider slider;
  slider.SetAttribute(L"min", L"0");
  slider.SetAttribute(L"max", L"10");
  slider.SetValue(5);
  slider.SetPos(RECT{0, 0, 100, 20});
  const RECT thumb = slider.GetThumbRect();
  EXPECT_EQ(thumb.left, 45);
  EXPECT_EQ(thumb.right, 55);
  EXPECT_EQ(thumb.top, 5);
  EXPECT_EQ(slider.GetProgressRect().right, 50);

  ui::Slider vertical;
  vertical.SetAttribute(L"hor", L"false");
  vertical.SetAttribute(L"max", L"10");
  vertical.SetValue(10);
  vertical.SetPos(RECT{0, 0, 20, 100});
  // At the maximum, a vertical slider puts its thumb at the top.
  EXPECT_EQ(vertical.GetThumbRect().top, 0);
}

TEST(SliderTest, ValueFromPointSnapsNearTheEnds) {
  ui::Slider slider;
  slider.SetAttribute(L"min", L"1");
  slider.SetAttribute(L"max", L"10");
  slider.SetPos(RECT{0, 0, 100, 20});
  // The usable track runs from 5 to 95, so a point 45 px into it maps to 1 + 45 * 9 / 90 = 5.5,
  // and points outside it snap to the ends.
  EXPECT_EQ(slider.ValueFromPoint(POINT{4, 10}), 1);    // left of L + half
  EXPECT_EQ(slider.ValueFromPoint(POINT{96, 10}), 10);  // right of R - half
  EXPECT_DOUBLE_EQ(slider.ValueFromPoint(POINT{50, 10}), 1 + 45.0 * 9 / 90);
}

TEST(SliderTest, WheelStepsStayInTheRange) {
  ui::Slider slider;
  slider.SetAttribute(L"min", L"1");
  slider.SetAttribute(L"max", L"10");
  slider.SetPos(RECT{0, 0, 100, 20});
  slider.SetValue(9);
  // Three steps up from 9 stop at the maximum of 10, and twenty steps down stop at the minimum of
  // 1; the negative delta is passed as a sign-extended WPARAM.
  for (int i = 0; i < 3; ++i) {
    auto wheel = Event(ui::EventType::ScrollWheel, POINT{50, 10}, 120);
    slider.HandleEvent(&wheel);
  }
  EXPECT_EQ(slider.GetValue(), 10);
  for (int i = 0; i < 20; ++i) {
    auto wheel = Event(ui::EventType::ScrollWheel, POINT{50, 10},
                       static_cast<WPARAM>(static_cast<LONG_PTR>(-120)));
    slider.HandleEvent(&wheel);
  }
  EXPECT_EQ(slider.GetValue(), 1);
}

// At value 0 the thumb covers x 0..10, so a press at 80 misses it and a press at 3 hits it; a
// release at 96 lies past the track end at 95, which gives the maximum.
TEST(SliderTest, PressOnTheThumbDragsAndReleaseSetsTheValue) {
  ui::Slider slider;
  slider.SetAttribute(L"max", L"10");
  slider.SetPos(RECT{0, 0, 100, 20});
  auto off_thumb = Event(ui::EventType::ButtonDown, POINT{80, 10});
  slider.HandleEvent(&off_thumb);
  EXPECT_FALSE(slider.IsMouseDown());
  auto move = Event(ui::EventType::MouseMove, POINT{60, 10});
  slider.HandleEvent(&move);
  EXPECT_EQ(slider.GetValue(), 0);  // no drag without a thumb press
  auto up = Event(ui::EventType::ButtonUp, POINT{96, 10});
  slider.HandleEvent(&up);
  EXPECT_EQ(slider.GetValue(), 10);  // a release on the track jumps there

  slider.SetValue(0);
  auto on_thumb = Event(ui::EventType::ButtonDown, POINT{3, 10});
  slider.HandleEvent(&on_thumb);
  EXPECT_TRUE(slider.IsMouseDown());
  auto drag = Event(ui::EventType::MouseMove, POINT{50, 10});
  slider.HandleEvent(&drag);
  // Dragging to x 50 is 45 px into the 90 px track: 45 * 10 / 90.
  EXPECT_DOUBLE_EQ(slider.GetValue(), 45.0 * 10 / 90);
}

}  // namespace
