// Size rules and markup attributes of controls, without a native window.
#include <memory>
#include <string>

#include "gtest/gtest.h"
#include "ui/control/label.h"
#include "ui/core/box.h"
#include "ui/core/control.h"
#include "ui/core/global_resources.h"
#include "ui/core/window.h"

namespace {

using ui::Control;

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Each case first sets width and height to 40 and 30, then both to the case value, so a value the
// control rejects shows up as 40 and 30 surviving. For example, "-5" leaves width 40 and height
// 30, "stretch" gives -1 on both sides, and "12px" reads only its leading 12.
TEST(ControlSizeTest, FixedWidthAcceptsOnlyValidValues) {
  struct Case {
    const wchar_t* value;
    int expected;
  } cases[] = {
      {L"-5", 40},      // a negative number other than -1/-2 is ignored
      {L"0", 0},        // zero is a size
      {L"stretch", -1},
      {L"auto", -2},
      {L"-1", -1},
      {L"-2", -2},
      {L"120", 120},
      {L"12px", 12},    // a leading number
  };
  // Each case uses a fresh control, so nothing set in an earlier case carries over.
  for (const Case& c : cases) {
    Control control;
    control.SetAttribute(L"width", L"40");
    control.SetAttribute(L"height", L"30");
    control.SetAttribute(L"width", c.value);
    control.SetAttribute(L"height", c.value);
    EXPECT_EQ(c.expected, control.GetFixedWidth()) << c.value;
    // An expected 40 marks a rejected value, so the height must then still hold its earlier 30.
    // This works only because no case expects a real parsed 40.
    EXPECT_EQ(c.expected == 40 ? 30 : c.expected, control.GetFixedHeight()) << c.value;
  }
}

// Minimums drop negative values except -1, while maximums take the same "stretch" and "auto"
// keywords as the fixed sizes.
TEST(ControlSizeTest, MinimumIgnoresNegativeValuesAndMaximumTakesKeywords) {
  Control control;
  control.SetAttribute(L"minwidth", L"20");
  // A negative minimum other than -1 is dropped, so the 20 from the line before stays.
  control.SetAttribute(L"minwidth", L"-3");
  EXPECT_EQ(20, control.GetMinWidth());
  // Unlike -3, a minimum of -1 is accepted.
  control.SetAttribute(L"minheight", L"-1");
  EXPECT_EQ(-1, control.GetMinHeight());
  // "stretch" reads as -1 and "auto" as -2, the same as for width and height.
  control.SetAttribute(L"maxwidth", L"stretch");
  control.SetAttribute(L"maxheight", L"auto");
  EXPECT_EQ(-1, control.GetMaxWidth());
  EXPECT_EQ(-2, control.GetMaxHeight());
  // A fresh control shows the defaults: maximum width 9999999, fixed and minimum width -1 (the
  // value "stretch" gives).
  Control defaults;
  EXPECT_EQ(9999999, defaults.GetMaxWidth());
  EXPECT_EQ(-1, defaults.GetFixedWidth());
  EXPECT_EQ(-1, defaults.GetMinWidth());
}

// With both sizes fixed, the estimate returns them unchanged and ignores the 500 by 500 offered.
TEST(ControlSizeTest, EstimateSizeOfFixedControlIsItsSize) {
  Control control;
  control.SetFixedWidth(30);
  control.SetFixedHeight(20);
  const SIZE size = control.EstimateSize(SIZE{500, 500});
  EXPECT_EQ(30, size.cx);
  EXPECT_EQ(20, size.cy);
}

// A label starts at -2, the "auto" value, so its estimate follows its text. It gives zero width
// with no text and a positive size with text. Text padding then adds its left and right parts to
// the width.
TEST(ControlSizeTest, AutoLabelSizesToItsTextAndEmptyLabelIsZero) {
  ui::Label label;
  EXPECT_EQ(-2, label.GetFixedWidth());
  SIZE empty = label.EstimateSize(SIZE{500, 500});
  EXPECT_EQ(0, empty.cx);
  label.SetText(L"Some words");
  const SIZE text = label.EstimateSize(SIZE{500, 500});
  EXPECT_GT(text.cx, 20);
  EXPECT_GT(text.cy, 5);
  label.SetAttribute(L"textpadding", L"5,0,7,0");
  const SIZE padded = label.EstimateSize(SIZE{500, 500});
  // The padding "5,0,7,0" adds left 5 plus right 7, so the width grows by 12.
  EXPECT_EQ(text.cx + 12, padded.cx);
}

// The right and bottom edges lie before left and top, so they are raised to 50 and 40. The result
// is an empty rectangle rather than a negative size.
TEST(ControlSizeTest, PositionIsNormalised) {
  Control control;
  control.SetPos(RECT{50, 40, 10, 20});
  EXPECT_TRUE(SameRect(RECT{50, 40, 50, 40}, control.GetPos()));
}

// Margin reads up to four comma-separated numbers in left, top, right, bottom order. Missing
// numbers become zero, and an empty string clears all four.
TEST(ControlAttributeTest, MarginWithMissingNumbersReadsZero) {
  struct Case {
    const wchar_t* value;
    RECT expected;
  } cases[] = {
      {L"4", {4, 0, 0, 0}},
      {L"4,5", {4, 5, 0, 0}},
      {L"1,2,3,4", {1, 2, 3, 4}},
      {L"", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Control control;
    // Starting from 9 on every side shows that the sides a value leaves out are reset, not kept.
    control.SetAttribute(L"margin", L"9,9,9,9");
    control.SetAttribute(L"margin", c.value);
    EXPECT_TRUE(SameRect(c.expected, control.GetMargin())) << c.value;
  }
}

// Four numbers set the per-side borders, while one number sets the uniform border size.
// "bottombordersize" then changes a single side.
TEST(ControlAttributeTest, BorderSizeUniformOrPerSide) {
  Control control;
  control.SetAttribute(L"bordersize", L"1,2,3,4");
  EXPECT_TRUE(SameRect(RECT{1, 2, 3, 4}, control.GetSideBorderSizes()));
  // The single-number form also zeroes the per-side rectangle.
  control.SetAttribute(L"bordersize", L"2");
  EXPECT_EQ(2, control.GetBorderSize());
  EXPECT_TRUE(SameRect(RECT{0, 0, 0, 0}, control.GetSideBorderSizes()));
  control.SetAttribute(L"bordersize", L"1,0,0,0");
  EXPECT_TRUE(SameRect(RECT{1, 0, 0, 0}, control.GetSideBorderSizes()));
  control.SetAttribute(L"bottombordersize", L"6");
  EXPECT_EQ(6, control.GetSideBorderSizes().bottom);
}

// Boolean attributes compare their value to the exact lowercase "true"; every other value reads as
// false.
TEST(ControlAttributeTest, BooleansAreTrueOnlyForExactTrue) {
  Control control;
  // Case matters: "TRUE" is not "true", so the control becomes disabled.
  control.SetAttribute(L"enabled", L"TRUE");
  EXPECT_FALSE(control.IsEnabled());
  control.SetAttribute(L"enabled", L"true");
  EXPECT_TRUE(control.IsEnabled());
  // "1" is not "true" either, so the mouse is switched off.
  control.SetAttribute(L"mouse", L"1");
  EXPECT_FALSE(control.IsMouseEnabled());
  control.SetAttribute(L"float", L"true");
  EXPECT_TRUE(control.IsFloat());
  // "nofocus" does not read its value.
  control.SetAttribute(L"nofocus", L"false");
  EXPECT_TRUE(control.IsNoFocus());
}

// Unknown alignment and state names leave the earlier value in place. Setting the state also moves
// the hot alpha: 255 for hot, 0 for normal.
TEST(ControlAttributeTest, AlignmentsStatesAndCursors) {
  Control control;
  control.SetAttribute(L"halign", L"right");
  control.SetAttribute(L"valign", L"center");
  control.SetAttribute(L"halign", L"middle");  // unknown: ignored
  // The value 2 comes from "right", since "middle" was dropped.
  EXPECT_EQ(2, control.GetHorAlignType());
  EXPECT_EQ(1, control.GetVerAlignType());
  control.SetAttribute(L"state", L"hot");
  EXPECT_EQ(ui::kControlStateHot, control.GetState());
  // Entering the hot state puts the hot alpha at its full 255.
  EXPECT_EQ(255, control.GetHotAlpha());
  control.SetAttribute(L"state", L"bogus");
  EXPECT_EQ(ui::kControlStateHot, control.GetState());
  control.SetAttribute(L"state", L"normal");
  // Going back to normal drops the hot alpha to 0.
  EXPECT_EQ(0, control.GetHotAlpha());
  control.SetAttribute(L"cursortype", L"hand");
  EXPECT_EQ(ui::kCursorHand, control.GetCursorType());
  control.SetAttribute(L"Cursortype", L"ibeam");  // names are case-sensitive
  EXPECT_EQ(ui::kCursorHand, control.GetCursorType());
}

// A hot colour or hot image switches the hot fade on, and "fadehot=false" switches it off.
// Whichever of these comes last in the markup decides.
TEST(ControlAttributeTest, HotLookSwitchesTheHotFadeOnInDocumentOrder) {
  Control hot_then_off;
  hot_then_off.SetAttribute(L"hotcolor", L"red");
  EXPECT_TRUE(hot_then_off.HasHotAnimation());
  hot_then_off.SetAttribute(L"fadehot", L"false");
  EXPECT_FALSE(hot_then_off.HasHotAnimation());
  // Switching the fade off still keeps the hot colour stored.
  EXPECT_EQ(L"red", hot_then_off.GetStateColor(ui::kControlStateHot));

  Control off_then_hot;
  off_then_hot.SetAttribute(L"fadehot", L"false");
  // A hot image given after "fadehot=false" turns the fade back on.
  off_then_hot.SetAttribute(L"hotimage", L"a.png");
  EXPECT_TRUE(off_then_hot.HasHotAnimation());
}

// Blanks and tabs before the colour name are stripped. "bkcolor1" writes the same background
// colour as "bkcolor".
TEST(ControlAttributeTest, BkColorSkipsLeadingBlanks) {
  Control control;
  control.SetAttribute(L"bkcolor", L" \t blue");
  EXPECT_EQ(L"blue", control.GetBkColor());
  control.SetAttribute(L"bkcolor1", L"green");
  EXPECT_EQ(L"green", control.GetBkColor());
}

// Markup tooltips turn "<n>" into a carriage return and line feed. The UTF-8 setter changes
// nothing for equal text and clears the text for bytes that are not valid UTF-8.
TEST(ControlAttributeTest, ToolTipLineBreaksAndLanguageId) {
  Control control;
  control.SetAttribute(L"tooltiptext", L"one<n>two");
  EXPECT_EQ(L"one\r\ntwo", control.GetToolTipText());
  control.SetUTF8ToolTipText("one\r\ntwo");  // equal: nothing changes
  EXPECT_EQ(L"one\r\ntwo", control.GetToolTipText());
  control.SetUTF8ToolTipText("\xff\xfe");  // not UTF-8: cleared
  EXPECT_EQ(L"", control.GetToolTipText());
  // "tooltip" sets the same text as "tooltiptext", with the same "<n>" rule.
  control.SetAttribute(L"tooltip", L"setup<n>skin");
  EXPECT_EQ(L"setup\r\nskin", control.GetToolTipText());
}

// The list is name="value" pairs separated by exactly one blank. Parsing stops at the first place
// that breaks this and keeps the pairs already applied; a bare value after "=" stops it before
// anything is applied.
TEST(ControlAttributeTest, AttributeListParsing) {
  struct Case {
    const wchar_t* list;
    const wchar_t* name;    // expected name afterwards
    const wchar_t* dataid;  // expected data id afterwards
  } cases[] = {
      {L"name=\"a\" dataid=\"b\"", L"a", L"b"},
      {L"name=\"a\"  dataid=\"b\"", L"a", L""},   // two blanks: only the first pair
      {L"name=\"a\",dataid=\"b\"", L"a", L""},    // not a blank: stop
      {L"name=\"a\" dataid=\"b", L"a", L""},      // missing quote: stop
      {L"name=a dataid=\"b\"", L"", L""},         // no quote after "=": stop at once
      {L"name=\"a\" ", L"a", L""},                // trailing blank is the last character
      {L"name=\"\"", L"", L""},
  };
  for (const Case& c : cases) {
    Control control;
    control.ApplyAttributeList(c.list);
    EXPECT_EQ(c.name, control.GetName()) << c.list;
    EXPECT_EQ(c.dataid, control.GetDataId()) << c.list;
  }
}

// "class" takes blank-separated class names and applies the attribute list of each one, found
// among the global classes or the window's classes. An unknown name such as "missing" is skipped,
// and later names are still applied.
TEST(ControlAttributeTest, ClassAppliesGlobalThenWindowClasses) {
  ui::GlobalResources::AddClass(L"ctl_test_global", L"width=\"33\" height=\"44\"");
  ui::Window window;
  window.AddClass(L"ctl_test_local", L"dataid=\"local\"");
  Control control;
  // Giving the control its window lets the window's own class "ctl_test_local" be found.
  control.SetWindow(&window);
  control.SetAttribute(L"class", L"ctl_test_global missing ctl_test_local");
  EXPECT_EQ(33, control.GetFixedWidth());
  EXPECT_EQ(44, control.GetFixedHeight());
  EXPECT_EQ(L"local", control.GetDataId());
}

// The control owns its user data: replacing it deletes the old object (count 1), and destroying
// the control deletes the current one (count 2).
TEST(ControlAttributeTest, UserDataIsOwnedAndReplaced) {
  // Each instance adds one to the shared counter when it is destroyed.
  struct Data : ui::UserDataBase {
    explicit Data(int* deleted) : deleted(deleted) {}
    ~Data() override { ++*deleted; }
    int* deleted;
  };
  int deleted = 0;
  {
    Control control;
    control.SetUserData(new Data(&deleted));
    control.SetUserData(new Data(&deleted));
    EXPECT_EQ(1, deleted);
  }
  EXPECT_EQ(2, deleted);
}

// Hiding a focused control clears its own focused flag and also removes it as the window's focus.
TEST(ControlVisibilityTest, HidingClearsFocusFlagAndWindowFocus) {
  ui::Window window;
  auto* root = new ui::Box;
  auto* child = new Control;
  root->Add(child);
  window.AttachDialog(root);
  window.SetFocus(child);
  ASSERT_EQ(child, window.GetFocus());
  EXPECT_TRUE(child->IsFocused());
  child->SetVisible(false);
  EXPECT_EQ(nullptr, window.GetFocus());
  EXPECT_FALSE(child->IsFocused());
  EXPECT_FALSE(child->IsVisible());
}

// A box passes its visibility down as a separate parent flag on each child. The child is visible
// only while both its own flag and that parent flag are on.
TEST(ControlVisibilityTest, BoxVisibilityReachesChildrenAsTheirParentFlag) {
  ui::Box box;
  auto* child = new Control;
  box.Add(child);
  box.SetVisible(false);
  EXPECT_FALSE(child->IsVisible());
  box.SetVisibleByParent(false);
  EXPECT_FALSE(child->IsVisible());
  // The box's own flag is still off, so telling it its parent is visible does not show it.
  box.SetVisibleByParent(true);
  EXPECT_FALSE(box.IsVisible());
  EXPECT_FALSE(child->IsVisible());  // the box itself is still hidden
  // Shown again after its parent told it (and so its children) about a visible parent: the
  // children must not stay hidden by their parent.
  box.SetVisible(true);
  EXPECT_TRUE(child->IsVisible());
  // The child's own flag is its own: a hidden child stays hidden through its parent's changes.
  child->SetVisible(false);
  box.SetVisible(false);
  box.SetVisible(true);
  EXPECT_FALSE(child->IsVisible());
}

TEST(ControlVisibilityTest, ShowingABoxReachesGrandchildrenAndHidingMovesFocusAway) {
  ui::Window window;
  auto* root = new ui::Box;
  auto* panel = new ui::Box;
  auto* inner = new ui::Box;
  auto* leaf = new Control;
  inner->Add(leaf);
  panel->Add(inner);
  root->Add(panel);
  window.AttachDialog(root);
  panel->SetVisible(false);
  root->SetVisibleByParent(true);  // what a window's fade-in passes down
  ASSERT_FALSE(leaf->IsVisible());
  panel->SetVisible(true);
  EXPECT_TRUE(inner->IsVisible());
  EXPECT_TRUE(leaf->IsVisible());
  window.SetFocus(leaf);
  ASSERT_EQ(leaf, window.GetFocus());
  // Hiding the panel, not the leaf itself, still takes the window focus away from the leaf inside
  // it.
  panel->SetVisible(false);
  EXPECT_EQ(nullptr, window.GetFocus());
  EXPECT_FALSE(leaf->IsVisible());
}

// Disabling a box disables its children and puts them in the disabled state, while the box keeps
// its own normal state. Enabling again sets the child to normal with hot alpha 0, even though it
// was hot before.
TEST(ControlVisibilityTest, EnablingResetsStateAndBoxPassesItOn) {
  ui::Box box;
  auto* child = new Control;
  box.Add(child);
  // The child is hot before disabling, so the reset to normal after enabling can be seen.
  child->SetAttribute(L"state", L"hot");
  box.SetEnabled(false);
  EXPECT_FALSE(child->IsEnabled());
  EXPECT_EQ(ui::kControlStateDisabled, child->GetState());
  EXPECT_EQ(ui::kControlStateNormal, box.GetState());  // the box's own look stays
  box.SetEnabled(true);
  EXPECT_EQ(ui::kControlStateNormal, child->GetState());
  EXPECT_EQ(0, child->GetHotAlpha());
}

// GetParent returns the containing box, and null for the root. OnApplyAttributeList finds its
// target either by a name in the window or by ".\" plus a name below the control it is called on.
TEST(ControlTreeTest, ParentAccessorAndMarkupReceivers) {
  ui::Window window;
  auto* root = new ui::Box;
  auto* a = new Control;
  a->SetAttribute(L"name", L"a");
  auto* inner = new ui::Box;
  auto* b = new Control;
  b->SetAttribute(L"name", L"b");
  inner->Add(b);
  root->Add(a);
  root->Add(inner);
  window.AttachDialog(root);
  EXPECT_EQ(root, a->GetParent());
  EXPECT_EQ(inner, b->GetParent());
  EXPECT_EQ(nullptr, root->GetParent());
  // A window name, and a name below this control with ".\".
  EXPECT_TRUE(inner->OnApplyAttributeList(L"a", L"dataid=\"x\"", nullptr));
  EXPECT_EQ(L"x", a->GetDataId());
  EXPECT_TRUE(inner->OnApplyAttributeList(L".\\b", L"dataid=\"y\"", nullptr));
  EXPECT_EQ(L"y", b->GetDataId());
  // With a forward slash the call still returns true, but "a" is not below inner, so its data id
  // stays "x".
  EXPECT_TRUE(inner->OnApplyAttributeList(L"./a", L"dataid=\"z\"", nullptr));
  EXPECT_EQ(L"x", a->GetDataId());  // not below inner
}

TEST(ControlTreeTest, DestroyedControlLeavesTheWindowTables) {
  ui::Window window;
  auto* root = new ui::Box;
  auto* child = new Control;
  child->SetAttribute(L"name", L"gone");
  root->Add(child);
  window.AttachDialog(root);
  window.SetFocus(child);
  ASSERT_EQ(child, window.FindControl(std::wstring(L"gone")));
  // With delayed destroy off, Remove destroys the child at once. The window's name lookup and
  // focus can then be checked straight away.
  root->SetDelayedDestroy(false);
  root->Remove(child);
  EXPECT_EQ(nullptr, window.FindControl(std::wstring(L"gone")));
  EXPECT_EQ(nullptr, window.GetFocus());
}

}  // namespace

namespace {

// A multi-line label that stretches has an estimate that depends on the width offered, so it stays
// marked for re-estimation. A single-line label is not marked.
TEST(ControlSizeTest, WrappingLabelIsMeasuredAgainForEveryWidth) {
  ui::Label label;
  label.SetAttribute(L"singleline", L"false");
  label.SetAttribute(L"maxwidth", L"stretch");
  label.SetText(L"several words that wrap when the width offered is small enough");
  const SIZE wide = label.EstimateSize(SIZE{5000, 5000});
  EXPECT_TRUE(label.IsReEstimateSize());  // depends on the width offered
  // An offer only 60 wide forces the text to wrap, so the result is narrower and taller.
  const SIZE narrow = label.EstimateSize(SIZE{60, 5000});
  EXPECT_LT(narrow.cx, wide.cx);
  EXPECT_GT(narrow.cy, wide.cy);
  // A single-line label keeps its cached estimate.
  ui::Label single;
  single.SetText(L"one line");
  single.EstimateSize(SIZE{5000, 5000});
  EXPECT_FALSE(single.IsReEstimateSize());
}

TEST(ControlSizeTest, HiddenElementSchedulesNothing) {
  // A hidden element schedules nothing.
  Control hidden;
  hidden.SetVisible(false);
  // The flag is cleared first, so only ScheduleArrange could set it again.
  hidden.SetReEstimateSize(false);
  hidden.ScheduleArrange();
  EXPECT_FALSE(hidden.IsReEstimateSize());
}

}  // namespace
