// Control painting checked pixel by pixel in a 32-bit DIB, and GIF playback on a fake timer.
#include <cstdint>
#include <string>

#include "gtest/gtest.h"
#include "fake_timer.h"
#include "ui_test_util.h"
#include "ui/control/checkbox.h"
#include "ui/core/box.h"
#include "ui/core/control.h"
#include "ui/core/global_resources.h"

namespace {

using ui::Control;
using ui_test::DibCanvas;

// The helpers read the top byte as alpha, bits 16 to 23 as red and the low byte as blue.
int AlphaOf(uint32_t pixel) { return static_cast<int>(pixel >> 24); }
int RedOf(uint32_t pixel) { return static_cast<int>((pixel >> 16) & 0xFF); }
int BlueOf(uint32_t pixel) { return static_cast<int>(pixel & 0xFF); }

// This paint rect covers every canvas used here, so nothing is cut off by it.
constexpr RECT kEverywhere = {0, 0, 1000, 1000};

class ControlPaintTest : public ::testing::Test {
 protected:
  // The attributes refer to colours by these registered names. A name that was never registered
  // paints nothing.
  void SetUp() override {
    ui::GlobalResources::AddTextColor(L"paint_red", L"#FFFF0000");
    ui::GlobalResources::AddTextColor(L"paint_blue", L"#FF0000FF");
    ui::GlobalResources::AddTextColor(L"paint_half_red", L"#80FF0000");
  }
  ui_test::GdiplusScope gdiplus_;
};

// The control is at 2..8 and the paint rect at 0..5. An opaque colour fills only their overlap, so
// 6,6 stays empty. A translucent colour fills the whole control. 1,1 lies outside the control and
// stays empty in both cases.
TEST_F(ControlPaintTest, OpaqueColourFillsThePaintRectTranslucentTheWholeControl) {
  struct Case {
    const wchar_t* color;
    bool outside_paint_rect_filled;
  } cases[] = {{L"paint_red", false}, {L"paint_half_red", true}};
  for (const Case& c : cases) {
    DibCanvas canvas(10, 10);
    Control control;
    control.SetAttribute(L"bkcolor", c.color);
    control.SetPos(RECT{2, 2, 8, 8});
    control.AlphaPaint(canvas.dc(), RECT{0, 0, 5, 5});
    EXPECT_NE(0u, canvas.At(3, 3)) << c.color;
    EXPECT_EQ(0u, canvas.At(1, 1)) << c.color;
    EXPECT_EQ(c.outside_paint_rect_filled, canvas.At(6, 6) != 0) << c.color;
  }
}

// An unregistered colour name and an alpha of 0 each leave the canvas empty.
TEST_F(ControlPaintTest, UndefinedColourAndZeroAlphaPaintNothing) {
  DibCanvas canvas(10, 10);
  Control undefined;
  undefined.SetAttribute(L"bkcolor", L"no_such_colour");
  undefined.SetPos(RECT{0, 0, 10, 10});
  undefined.AlphaPaint(canvas.dc(), kEverywhere);
  EXPECT_EQ(0u, canvas.At(5, 5));
  Control transparent;
  transparent.SetAttribute(L"bkcolor", L"paint_red");
  transparent.SetAttribute(L"alpha", L"0");
  transparent.SetPos(RECT{0, 0, 10, 10});
  transparent.AlphaPaint(canvas.dc(), kEverywhere);
  EXPECT_EQ(0u, canvas.At(5, 5));
}

// The child fills the left 10 columns. Its pixel has blue at about 128, alpha at about 128 and no
// red. This shows the box's alpha 128 is applied to the child as well, and the child covers the
// box's red rather than mixing with it.
TEST_F(ControlPaintTest, TranslucentBoxBlendsItsChildWithIt) {
  DibCanvas canvas(20, 10);
  ui::Box box;
  box.SetAttribute(L"bkcolor", L"paint_red");
  box.SetAttribute(L"alpha", L"128");
  auto* child = new Control;
  child->SetAttribute(L"bkcolor", L"paint_blue");
  child->SetAttribute(L"width", L"10");
  box.Add(child);
  box.SetPos(RECT{0, 0, 20, 10});
  box.AlphaPaint(canvas.dc(), kEverywhere);
  const uint32_t parent_pixel = canvas.At(15, 5);
  const uint32_t child_pixel = canvas.At(5, 5);
  // 255 * 128 / 255 = 128: alpha and colour are both scaled by the box alpha.
  EXPECT_NEAR(128, AlphaOf(parent_pixel), 2);
  EXPECT_NEAR(128, RedOf(parent_pixel), 2);
  EXPECT_NEAR(128, AlphaOf(child_pixel), 2);  // not painted at full strength on its own
  EXPECT_NEAR(128, BlueOf(child_pixel), 2);
  EXPECT_EQ(0, RedOf(child_pixel));
}

TEST_F(ControlPaintTest, TranslucentControlBlendsOnlyWhatTheClipShows) {
  // Painted whole, and again through a clip of its lower right part: the same pixels there.
  auto paint = [](DibCanvas& canvas, const RECT* clip) {
    ui::Box box;
    box.SetAttribute(L"bkcolor", L"paint_half_red");
    box.SetAttribute(L"alpha", L"128");
    auto* child = new Control;
    child->SetAttribute(L"bkcolor", L"paint_blue");
    child->SetAttribute(L"width", L"9");
    box.Add(child);
    box.SetPos(RECT{2, 1, 18, 9});
    // A null region removes any clip. Afterwards the clip is cleared, the region deleted, and
    // GdiFlush makes the DIB bits current before they are read.
    HRGN region = clip ? ::CreateRectRgnIndirect(clip) : nullptr;
    ::SelectClipRgn(canvas.dc(), region);
    box.AlphaPaint(canvas.dc(), kEverywhere);
    ::SelectClipRgn(canvas.dc(), nullptr);
    if (region)
      ::DeleteObject(region);
    ::GdiFlush();
  };
  DibCanvas whole(20, 10);
  paint(whole, nullptr);
  DibCanvas clipped(20, 10);
  const RECT clip = {6, 4, 20, 10};
  paint(clipped, &clip);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) {
      const POINT pt = {x, y};
      // Outside the clip every pixel must be 0. Inside, each pixel must equal the unclipped paint.
      const uint32_t expected = ::PtInRect(&clip, pt) ? whole.At(x, y) : 0u;
      ASSERT_EQ(clipped.At(x, y), expected) << x << "," << y;
    }
  }
  // 3,2 is inside the box but outside the clip, so the unclipped canvas really has content where
  // the clipped one must stay empty.
  EXPECT_NE(whole.At(3, 2), 0u);
}

// The child fills the whole box. A round of 8,8 leaves corner 0,0 unpainted, while 0,0 paints it.
// The centre is opaque red either way.
TEST_F(ControlPaintTest, BorderRoundClipsTheCorners) {
  struct Case {
    const wchar_t* round;
    bool corner_painted;
  } cases[] = {{L"8,8", false}, {L"0,0", true}};
  for (const Case& c : cases) {
    DibCanvas canvas(20, 20);
    ui::Box box;
    box.SetAttribute(L"borderround", c.round);
    auto* child = new Control;
    child->SetAttribute(L"bkcolor", L"paint_red");
    box.Add(child);
    box.SetPos(RECT{0, 0, 20, 20});
    box.AlphaPaint(canvas.dc(), kEverywhere);
    EXPECT_EQ(0xFFFF0000u, canvas.At(10, 10)) << c.round;
    EXPECT_EQ(c.corner_painted, canvas.At(0, 0) != 0) << c.round;
  }
}

// A size of 3 is drawn within the control's own rect: columns 0 and 2, the last column and the
// last row are blue, and the centre stays empty.
TEST_F(ControlPaintTest, UniformBorderIsDrawnInsideTheRect) {
  DibCanvas canvas(12, 12);
  Control control;
  control.SetAttribute(L"bordercolor", L"paint_blue");
  control.SetAttribute(L"bordersize", L"3");
  control.SetPos(RECT{0, 0, 12, 12});
  control.AlphaPaint(canvas.dc(), kEverywhere);
  EXPECT_GT(BlueOf(canvas.At(0, 6)), 0);
  EXPECT_GT(BlueOf(canvas.At(2, 6)), 0);
  EXPECT_GT(BlueOf(canvas.At(11, 6)), 0);
  EXPECT_GT(BlueOf(canvas.At(6, 11)), 0);
  EXPECT_EQ(0u, canvas.At(6, 6));
}

// "1,0,0,0" gives only the left edge a width of 1. Column 0 is blue, while column 1, the top row
// and the right edge stay empty.
TEST_F(ControlPaintTest, SideBorderDrawsOnlyThatSide) {
  DibCanvas canvas(12, 12);
  Control control;
  control.SetAttribute(L"bordercolor", L"paint_blue");
  control.SetAttribute(L"bordersize", L"1,0,0,0");
  control.SetPos(RECT{0, 0, 12, 12});
  control.AlphaPaint(canvas.dc(), kEverywhere);
  EXPECT_GT(BlueOf(canvas.At(0, 0)), 0);
  EXPECT_GT(BlueOf(canvas.At(0, 10)), 0);
  EXPECT_EQ(0u, canvas.At(1, 5));
  EXPECT_EQ(0u, canvas.At(5, 0));
  EXPECT_EQ(0u, canvas.At(11, 5));
}

// With no disabledcolor, a disabled control paints its normalcolor. Once disabledcolor is set,
// that colour is used instead.
TEST_F(ControlPaintTest, StateColourFallsBackToNormal) {
  struct Case {
    const wchar_t* disabled_color;
    uint32_t expected;
  } cases[] = {{nullptr, 0xFFFF0000u}, {L"paint_blue", 0xFF0000FFu}};
  for (const Case& c : cases) {
    DibCanvas canvas(4, 4);
    Control control;
    control.SetAttribute(L"normalcolor", L"paint_red");
    if (c.disabled_color)
      control.SetAttribute(L"disabledcolor", c.disabled_color);
    control.SetEnabled(false);
    control.SetPos(RECT{0, 0, 4, 4});
    control.AlphaPaint(canvas.dc(), kEverywhere);
    EXPECT_EQ(c.expected, canvas.At(1, 1));
  }
}

TEST_F(ControlPaintTest, HotColourFadesInWithHotAlpha) {
  DibCanvas canvas(4, 4);
  Control control;
  control.SetAttribute(L"normalcolor", L"paint_red");
  control.SetAttribute(L"hotcolor", L"paint_blue");  // switches the hot fade on
  control.SetPos(RECT{0, 0, 4, 4});
  // At hot alpha 255 only the hot colour shows. At 128 the two mix: red is 255 * 127 / 255 = 127
  // and blue is 255 * 128 / 255 = 128.
  control.SetHotAlpha(255);
  control.AlphaPaint(canvas.dc(), kEverywhere);
  EXPECT_EQ(0xFF0000FFu, canvas.At(1, 1));
  DibCanvas half(4, 4);
  control.SetHotAlpha(128);
  control.AlphaPaint(half.dc(), kEverywhere);
  EXPECT_NEAR(127, RedOf(half.At(1, 1)), 3);
  EXPECT_NEAR(128, BlueOf(half.At(1, 1)), 3);
}

TEST_F(ControlPaintTest, PushedWithoutPushedImageShowsTheHotImageOpaqueFromThenOn) {
  ui_test::TempDir dir;
  const std::wstring file = dir.File(L"hot.png");
  ASSERT_TRUE(ui_test::SavePng(file, 4, 4, [](int, int) { return 0xFF00FF00u; }));
  Control control;
  control.SetAttribute(L"hotimage", L"file='" + file + L"' fade='100'");
  // fadehot is false, so the hot image's own fade of 100 decides its alpha in the hot state.
  control.SetAttribute(L"fadehot", L"false");
  control.SetPos(RECT{0, 0, 4, 4});
  control.SetState(ui::kControlStateHot);
  DibCanvas before(4, 4);
  control.AlphaPaint(before.dc(), kEverywhere);
  EXPECT_NEAR(100, AlphaOf(before.At(1, 1)), 2);
  // With no pushed image, the hot image is drawn opaque. After going back to hot it stays opaque.
  control.SetState(ui::kControlStatePushed);
  DibCanvas pushed(4, 4);
  control.AlphaPaint(pushed.dc(), kEverywhere);
  EXPECT_EQ(0xFF00FF00u, pushed.At(1, 1));
  control.SetState(ui::kControlStateHot);
  DibCanvas after(4, 4);
  control.AlphaPaint(after.dc(), kEverywhere);
  EXPECT_EQ(0xFF00FF00u, after.At(1, 1));
}

// The normal image shows while unselected. Once selected with no selectednormalimage, nothing is
// drawn. After that image is set, it is drawn.
TEST_F(ControlPaintTest, SelectedCheckBoxPaintsOnlySelectedImages) {
  ui_test::TempDir dir;
  const std::wstring normal = dir.File(L"normal.png");
  const std::wstring selected = dir.File(L"selected.png");
  ASSERT_TRUE(ui_test::SavePng(normal, 4, 4, [](int, int) { return 0xFFFF0000u; }));
  ASSERT_TRUE(ui_test::SavePng(selected, 4, 4, [](int, int) { return 0xFF0000FFu; }));
  ui::CheckBox check;
  check.SetAttribute(L"normalimage", normal);
  check.SetAttribute(L"width", L"4");
  check.SetAttribute(L"height", L"4");
  check.SetPos(RECT{0, 0, 4, 4});
  DibCanvas unselected(4, 4);
  check.AlphaPaint(unselected.dc(), kEverywhere);
  EXPECT_EQ(0xFFFF0000u, unselected.At(1, 1));
  check.SetSelected(true);
  DibCanvas without(4, 4);
  check.AlphaPaint(without.dc(), kEverywhere);
  EXPECT_EQ(0u, without.At(1, 1));  // no fallback to the normal images
  check.SetAttribute(L"selectednormalimage", selected);
  DibCanvas with(4, 4);
  check.AlphaPaint(with.dc(), kEverywhere);
  EXPECT_EQ(0xFF0000FFu, with.At(1, 1));
}

// A disabled control's text colour wins over the selected colour: the text gives more than 5 blue
// pixels and no red.
TEST_F(ControlPaintTest, DisabledSelectedCheckBoxUsesTheDisabledTextColour) {
  ui::CheckBox check;
  check.SetAttribute(L"text", L"WWWW");
  check.SetAttribute(L"selectedtextcolor", L"paint_red");
  check.SetAttribute(L"disabledtextcolor", L"paint_blue");
  check.SetAttribute(L"width", L"60");
  check.SetAttribute(L"height", L"24");
  check.SetPos(RECT{0, 0, 60, 24});
  check.SetSelected(true);
  check.SetEnabled(false);
  DibCanvas canvas(60, 24);
  check.AlphaPaint(canvas.dc(), kEverywhere);
  int blue = 0;
  int red = 0;
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 60; ++x) {
      blue += BlueOf(canvas.At(x, y)) > 0;
      red += RedOf(canvas.At(x, y)) > 0;
    }
  }
  EXPECT_GT(blue, 5);
  EXPECT_EQ(0, red);
}

TEST_F(ControlPaintTest, OneFileForNormalAndHotBlendsTheFades) {
  ui_test::TempDir dir;
  const std::wstring file = dir.File(L"look.png");
  ASSERT_TRUE(ui_test::SavePng(file, 4, 4, [](int, int) { return 0xFF00FF00u; }));
  Control control;
  control.SetAttribute(L"normalimage", L"file='" + file + L"' fade='100'");
  control.SetAttribute(L"hotimage", L"file='" + file + L"' fade='200'");
  control.SetPos(RECT{0, 0, 4, 4});
  // Both attributes name one file, so a single image is drawn with the two fades mixed by hot
  // alpha rather than one layer over another.
  control.SetHotAlpha(128);
  DibCanvas canvas(4, 4);
  control.AlphaPaint(canvas.dc(), kEverywhere);
  // Drawn once: 200 * 128 / 255 + 100 * (1 - 128 / 255) = 150.
  EXPECT_NEAR(150, AlphaOf(canvas.At(1, 1)), 2);
}

// The hot image is drawn over the normal one at hot alpha. At 128 this gives blue 128 and red 255
// - 128 = 127.
TEST_F(ControlPaintTest, DifferentHotImageIsFadedInOverTheNormalOne) {
  ui_test::TempDir dir;
  const std::wstring normal = dir.File(L"normal.png");
  const std::wstring hot = dir.File(L"hot.png");
  ASSERT_TRUE(ui_test::SavePng(normal, 4, 4, [](int, int) { return 0xFFFF0000u; }));
  ASSERT_TRUE(ui_test::SavePng(hot, 4, 4, [](int, int) { return 0xFF0000FFu; }));
  Control control;
  control.SetAttribute(L"normalimage", normal);
  control.SetAttribute(L"hotimage", hot);
  control.SetPos(RECT{0, 0, 4, 4});
  struct Case {
    int hot_alpha;
    int blue;
  } cases[] = {{0, 0}, {128, 128}, {255, 255}};
  for (const Case& c : cases) {
    control.SetHotAlpha(c.hot_alpha);
    DibCanvas canvas(4, 4);
    control.AlphaPaint(canvas.dc(), kEverywhere);
    EXPECT_NEAR(c.blue, BlueOf(canvas.At(1, 1)), 2) << c.hot_alpha;
    EXPECT_NEAR(255 - c.blue, RedOf(canvas.At(1, 1)), 2) << c.hot_alpha;
  }
}

// Red text pixels appear at every hot alpha. Blue appears only once hot alpha is up, so the hot
// colour is laid over the normal one.
TEST_F(ControlPaintTest, HotTextColourFadesOverTheNormalColour) {
  ui::CheckBox label;  // any label form
  label.SetAttribute(L"text", L"WWWW");
  label.SetAttribute(L"normaltextcolor", L"paint_red");
  label.SetAttribute(L"hottextcolor", L"paint_blue");
  label.SetPos(RECT{0, 0, 60, 24});
  struct Case {
    int hot_alpha;
    bool blue_expected;
  } cases[] = {{0, false}, {255, true}};
  for (const Case& c : cases) {
    label.SetHotAlpha(c.hot_alpha);
    DibCanvas canvas(60, 24);
    label.AlphaPaint(canvas.dc(), kEverywhere);
    int blue = 0;
    int red = 0;
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 60; ++x) {
        blue += BlueOf(canvas.At(x, y)) > 0;
        red += RedOf(canvas.At(x, y)) > 0;
      }
    }
    EXPECT_GT(red, 5) << c.hot_alpha;
    EXPECT_EQ(c.blue_expected, blue > 5) << c.hot_alpha;
  }
}

// The delays are in hundredths of a second. The table fixes the exact interval for each delay, and
// the frame must change only at that interval, not 1 ms before. After 3 frames playback wraps to
// frame 0.
TEST_F(ControlPaintTest, GifFrameIntervalsFollowTheDelays) {
  struct Case {
    int delay;  // hundredths of a second
    int interval_ms;
  } cases[] = {{0, 100}, {2, 100}, {4, 50}, {8, 80}};
  for (const Case& c : cases) {
    ui_test::TempDir dir;
    const std::wstring file = dir.File(L"anim.gif");
    ASSERT_TRUE(ui_test::WriteBytes(file, ui_test::MakeGif(4, 4, 3, c.delay)));
    ui_test::FakeTimerScope timers;
    Control control;
    control.SetAttribute(L"bkimage", file);
    control.SetPos(RECT{0, 0, 4, 4});
    DibCanvas canvas(4, 4);
    control.AlphaPaint(canvas.dc(), kEverywhere);  // starts playback, draws nothing yet
    ui::Image& image = control.GetBkImageRecord();
    ASSERT_TRUE(image.image_info);
    ASSERT_EQ(3, image.image_info->GetFrameCount());
    EXPECT_TRUE(image.playing);
    timers.Advance(c.interval_ms - 1);
    EXPECT_EQ(0, image.current_frame) << c.delay;
    timers.Advance(1);
    EXPECT_EQ(1, image.current_frame) << c.delay;
    timers.Advance(c.interval_ms);
    EXPECT_EQ(2, image.current_frame) << c.delay;
    timers.Advance(c.interval_ms);
    EXPECT_EQ(0, image.current_frame) << c.delay;  // wrapped after the last frame
  }
}

// With a delay of 10, frames change every 100 ms. Hiding stops playback and freezes frame 1. The
// next draw restarts from frame 0.
TEST_F(ControlPaintTest, HiddenControlStopsItsGifAndRestartsOnTheNextDraw) {
  ui_test::TempDir dir;
  const std::wstring file = dir.File(L"anim.gif");
  ASSERT_TRUE(ui_test::WriteBytes(file, ui_test::MakeGif(4, 4, 2, 10)));
  ui_test::FakeTimerScope timers;
  Control control;
  control.SetAttribute(L"bkimage", file);
  control.SetPos(RECT{0, 0, 4, 4});
  DibCanvas canvas(4, 4);
  control.AlphaPaint(canvas.dc(), kEverywhere);
  ui::Image& image = control.GetBkImageRecord();
  timers.Advance(100);
  EXPECT_EQ(1, image.current_frame);
  control.SetVisible(false);
  EXPECT_FALSE(image.playing);
  timers.Advance(300);
  EXPECT_EQ(1, image.current_frame);
  control.SetVisible(true);
  control.AlphaPaint(canvas.dc(), kEverywhere);
  EXPECT_TRUE(image.playing);
  EXPECT_EQ(0, image.current_frame);
}

}  // namespace
