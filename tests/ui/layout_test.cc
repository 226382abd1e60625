// Layout arithmetic of boxes and the child-list operations, without a native window.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "ui/control/label.h"
#include "ui/core/box.h"
#include "ui/core/control.h"
#include "ui/core/window.h"
#include "ui/layout/horizontal_layout.h"
#include "ui/layout/tile_layout.h"
#include "ui/layout/vertical_layout.h"

namespace {

using ui::Box;
using ui::Control;

// Makes a child from an attribute list and adds it.
Control* AddChild(Box* box, const std::wstring& attributes) {
  // The control is created on the heap and handed to the box by pointer; this helper never deletes
  // it. An empty attribute string leaves every size at its default, which the horizontal and
  // vertical tests use as a stretch child.
  auto* control = new Control;
  control->ApplyAttributeList(attributes);
  box->Add(control);
  return control;
}

// Width and Height read the rectangle from GetPos, so they report the last layout result; hidden
// children come back 0 wide.
int Width(const Control* control) {
  const RECT rect = control->GetPos();
  return rect.right - rect.left;
}

int Height(const Control* control) {
  const RECT rect = control->GetPos();
  return rect.bottom - rect.top;
}

// Worked numbers: 300 wide, less the fixed 50, less two child margins of 10, leaves 230 for two
// stretch children, so 115 each. The first starts at 50 + 10 = 60, the second at 60 + 115 + 10 =
// 185, and it ends at 300. Both fill the 40-pixel height.
TEST(HLayoutTest, FixedAndStretchChildrenShareTheWidth) {
  ui::HBox box;
  box.SetAttribute(L"childmargin", L"10");
  Control* fixed = AddChild(&box, L"width=\"50\"");
  Control* first = AddChild(&box, L"");
  Control* second = AddChild(&box, L"");
  box.SetPos(RECT{0, 0, 300, 40});
  EXPECT_EQ(50, Width(fixed));
  EXPECT_EQ(115, Width(first));
  EXPECT_EQ(115, Width(second));
  EXPECT_EQ(60, first->GetPos().left);
  EXPECT_EQ(185, second->GetPos().left);
  EXPECT_EQ(300, second->GetPos().right);
  EXPECT_EQ(40, Height(first));
  // ArrangeChildren is called straight on the layout with the same rectangle; the cx it returns is
  // the width the row needs, which here equals the full 300.
  const SIZE needed = box.GetLayout()->ArrangeChildren(box.GetItems(), RECT{0, 0, 300, 40});
  EXPECT_EQ(300, needed.cx);
}

// Each case is width, then expected child widths. 100 / 3 is 33 with 1 left over, so only the
// first gets 34. 101 leaves 2 over, so the first two get 34. 99 divides evenly. At 2 pixels each
// share is 0 and the 2 left-over pixels go to the first two children.
TEST(HLayoutTest, LeftOverPixelsGoToTheFirstStretchChildren) {
  struct Case {
    int width;
    std::vector<int> expected;
  } cases[] = {
      {100, {34, 33, 33}},
      {101, {34, 34, 33}},
      {99, {33, 33, 33}},
      {2, {1, 1, 0}},
  };
  for (const Case& c : cases) {
    // A fresh box for each case, so children from earlier cases do not stay in the row.
    ui::HBox box;
    std::vector<Control*> children = {AddChild(&box, L""), AddChild(&box, L""),
                                      AddChild(&box, L"")};
    box.SetPos(RECT{0, 0, c.width, 10});
    for (size_t i = 0; i < children.size(); ++i)
      EXPECT_EQ(c.expected[i], Width(children[i])) << c.width << " child " << i;
  }
}

// a sits after its left margin at 5. Its top margin 3 and the box bottom 40 bound it, and bottom
// alignment gives 40 - 20 = 20. a ends at 45 and its right margin 7 puts b at 52. The stretch
// share for b is 200 - 52 - 30 = 118, which is held to its maximum of 60. c then starts at 52 + 60
// = 112.
TEST(HLayoutTest, MarginsAlignmentAndLimits) {
  ui::HBox box;
  Control* a = AddChild(&box, L"width=\"40\" height=\"20\" margin=\"5,3,7,0\" valign=\"bottom\"");
  Control* b = AddChild(&box, L"height=\"10\" valign=\"center\" maxwidth=\"60\"");
  Control* c = AddChild(&box, L"width=\"30\" minheight=\"50\"");
  box.SetPos(RECT{0, 0, 200, 40});
  EXPECT_EQ(5, a->GetPos().left);
  EXPECT_EQ(20, a->GetPos().top);  // bottom-aligned inside [3, 40]
  EXPECT_EQ(52, b->GetPos().left);
  EXPECT_EQ(60, Width(b));          // the stretch share is capped by the maximum
  EXPECT_EQ(15, b->GetPos().top);   // (40 - 10) / 2
  EXPECT_EQ(112, c->GetPos().left);
  // The minimum height wins over the 40-pixel box, so the child is taller than its parent.
  EXPECT_EQ(50, Height(c));         // raised to the minimum height
}

// The padding is 10 on the left and 10 on the right. a starts at 10. The hidden child adds no
// width, and the floating child is laid out apart from the row, so b starts right after a at 30
// and stretches to 200 - 10 - 10 - 20 = 160. The floating child aligns right against the padded
// edge 190 less its right margin 5, so it runs from 155 to 185.
TEST(HLayoutTest, HiddenChildrenTakeNoRoomAndFloatingOnesAreAlignedAlone) {
  ui::HBox box;
  box.SetAttribute(L"padding", L"10,0,10,0");
  Control* a = AddChild(&box, L"width=\"20\"");
  Control* hidden = AddChild(&box, L"width=\"50\" visible=\"false\"");
  Control* floating =
      AddChild(&box, L"width=\"30\" height=\"30\" float=\"true\" halign=\"right\" margin=\"0,0,5,0\"");
  Control* b = AddChild(&box, L"");
  box.SetPos(RECT{0, 0, 200, 50});
  EXPECT_EQ(10, a->GetPos().left);
  EXPECT_EQ(30, b->GetPos().left);
  EXPECT_EQ(160, Width(b));
  EXPECT_EQ(155, floating->GetPos().left);  // against the padded box, less its own margin
  EXPECT_EQ(185, floating->GetPos().right);
  EXPECT_EQ(0, Width(hidden));
}

// EstimateSizeByChildren adds the fixed width 40, then the stretch child as -1 plus its horizontal
// margins 2 + 3, then one child margin of 4 between the two children: 40 + 4 + 4 = 48.
TEST(HLayoutTest, EstimateCountsStretchAsMinusOne) {
  ui::HLayout layout;
  Control fixed;
  fixed.SetFixedWidth(40);
  fixed.SetFixedHeight(10);
  Control stretch;
  stretch.SetMargin(RECT{2, 0, 3, 0});
  layout.SetChildMargin(4);
  // The SIZE argument is the space offered; this child set gives the same result inside 100 by
  // 100.
  const SIZE size = layout.EstimateSizeByChildren({&fixed, &stretch}, SIZE{100, 100});
  EXPECT_EQ(40 + (-1 + 5) + 4, size.cx);
}

// The height left for the stretch children is 101, less 30 for the fixed child, two child margins
// of 4, and the middle child's top and bottom margins of 2 each: 59. The extra pixel goes to the
// first stretch child. middle starts at 30 + 4 + 2 = 36 and is 100 - 6 - 6 = 88 wide. bottom
// starts at 36 + 30 + 2 + 4 = 72. top is centred: (100 - 50) / 2 = 25.
TEST(VLayoutTest, StretchChildrenShareTheHeight) {
  ui::VBox box;
  box.SetAttribute(L"childmargin", L"4");
  Control* top = AddChild(&box, L"height=\"30\" width=\"50\" halign=\"center\"");
  Control* middle = AddChild(&box, L"margin=\"6,2,6,2\"");
  Control* bottom = AddChild(&box, L"");
  box.SetPos(RECT{0, 0, 100, 101});
  EXPECT_EQ(25, top->GetPos().left);
  EXPECT_EQ(50, Width(top));
  // 101 - 30 - 4 - 4 - 4 = 59 for two stretch children: 30 and 29.
  EXPECT_EQ(30, Height(middle));
  EXPECT_EQ(29, Height(bottom));
  EXPECT_EQ(36, middle->GetPos().top);
  EXPECT_EQ(88, Width(middle));
  EXPECT_EQ(72, bottom->GetPos().top);
  EXPECT_EQ(101, bottom->GetPos().bottom);
}

// The label's height comes from measuring its text, so the test only bounds it. The stretch child
// takes exactly what is left of 200.
TEST(VLayoutTest, AutoHeightChildKeepsItsContentHeight) {
  ui::VBox box;
  auto* label = new ui::Label;
  label->SetAttribute(L"maxheight", L"auto");
  label->SetAttribute(L"width", L"stretch");
  label->SetText(L"text");
  box.Add(label);
  Control* rest = AddChild(&box, L"");
  box.SetPos(RECT{0, 0, 100, 200});
  const int text_height = Height(label);
  EXPECT_GT(text_height, 0);
  EXPECT_LT(text_height, 100);
  EXPECT_EQ(200 - text_height, Height(rest));
}

// With an item size of 100, 300 pixels give 3 columns. At 320 the 20 spare pixels are 6 each with
// 2 left over, so columns 0 and 1 are 107 and column 2 is 106. The fourth child wraps to column 0
// of the next row, so it is 107 wide at left 0, one 30-pixel row down.
TEST(TileLayoutTest, ColumnsFromItemSizeShareLeftOverPixels) {
  struct Case {
    int width;
    std::vector<int> widths;
  } cases[] = {
      {300, {100, 100, 100, 100}},
      {320, {107, 107, 106, 107}},
  };
  for (const Case& c : cases) {
    ui::TileBox box;
    box.SetAttribute(L"itemsize", L"100,30");
    std::vector<Control*> children;
    for (int i = 0; i < 4; ++i)
      children.push_back(AddChild(&box, L"height=\"30\""));
    box.SetPos(RECT{0, 0, c.width, 200});
    // The static_cast relies on a TileBox carrying a TileLayout; GetColumns reports the count
    // worked out from the item size.
    auto* layout = static_cast<ui::TileLayout*>(box.GetLayout());
    EXPECT_EQ(3, layout->GetColumns());
    for (size_t i = 0; i < children.size(); ++i)
      EXPECT_EQ(c.widths[i], Width(children[i])) << c.width << " child " << i;
    EXPECT_EQ(0, children[3]->GetPos().left);  // the fourth starts the second row
    EXPECT_EQ(30, children[3]->GetPos().top);
  }
}

// The second columns value of 0 is not applied, so the box keeps 2 columns. The hidden child takes
// no tile, so b fills column 1 of row 0 and c column 0 of row 1. The row is as high as its tallest
// visible child, b at 40, which is why a is centred at top 10 and b sits at 0.
TEST(TileLayoutTest, ChildrenAreCentredInTilesWithChildMargin) {
  ui::TileBox box;
  box.SetAttribute(L"columns", L"2");
  box.SetAttribute(L"columns", L"0");  // ignored
  box.SetAttribute(L"childmargin", L"10");
  Control* a = AddChild(&box, L"width=\"20\" height=\"20\"");
  Control* hidden = AddChild(&box, L"width=\"20\" height=\"20\" visible=\"false\"");
  Control* b = AddChild(&box, L"width=\"20\" height=\"40\"");
  Control* c = AddChild(&box, L"width=\"20\" height=\"20\"");
  box.SetPos(RECT{0, 0, 200, 300});
  // Tiles are 100 wide less half the child margin on each side; the row is 40 high.
  EXPECT_EQ(40, a->GetPos().left);   // (5 + 95 - 20) / 2
  EXPECT_EQ(10, a->GetPos().top);    // (0 + 40 - 20) / 2
  EXPECT_EQ(140, b->GetPos().left);  // (105 + 195 - 20) / 2
  EXPECT_EQ(0, b->GetPos().top);
  EXPECT_EQ(40, c->GetPos().left);
  EXPECT_EQ(50, c->GetPos().top);    // second row starts at 40 + 10
  EXPECT_EQ(0, Width(hidden));
  // Asked again for the same rectangle, the layout reports the full 200 width as needed.
  const SIZE needed = box.GetLayout()->ArrangeChildren(box.GetItems(), RECT{0, 0, 200, 300});
  EXPECT_EQ(200, needed.cx);
}

// A 300 width with 100-wide items gives 3 columns, so 4 children make 2 rows. Each row is 20, the
// first child's height. There is one child margin of 5 between the rows, plus the vertical padding
// 2 + 3: 5 + 40 + 5 = 50. The width stays the fixed 300.
TEST(TileLayoutTest, EstimateUsesRowsOfTheFirstChildHeight) {
  ui::TileBox box;
  box.SetAttribute(L"width", L"300");
  box.SetAttribute(L"height", L"auto");
  box.SetAttribute(L"itemsize", L"100,0");
  box.SetAttribute(L"childmargin", L"5");
  box.SetAttribute(L"padding", L"0,2,0,3");
  for (int i = 0; i < 4; ++i)
    AddChild(&box, L"height=\"20\"");
  const SIZE size = box.EstimateSize(SIZE{1000, 1000});
  EXPECT_EQ(300, size.cx);
  EXPECT_EQ(1 * 5 + 2 * 20 + 2 + 3, size.cy);
}

// When the only child is hidden, the auto-sized estimate is -9999 plus the padding: left + right =
// 1 + 3 = 4 across, top + bottom = 2 + 4 = 6 down.
TEST(BoxLayoutTest, AutoBoxWithOnlyHiddenChildrenEstimatesMinus9999PlusPadding) {
  Box box;
  box.SetAttribute(L"width", L"auto");
  box.SetAttribute(L"height", L"auto");
  box.SetAttribute(L"padding", L"1,2,3,4");
  AddChild(&box, L"width=\"10\" height=\"10\" visible=\"false\"");
  const SIZE size = box.EstimateSize(SIZE{100, 100});
  EXPECT_EQ(-9999 + 4, size.cx);
  EXPECT_EQ(-9999 + 6, size.cy);
}

// A plain Box places each child on its own by its alignment rather than in a row. a, 20 by 10,
// goes to the bottom-right corner at (80, 40). b has no fixed size and fills the box inside its
// 5-pixel margins, 90 by 40. The SIZE that ArrangeChildren returns matches b, the larger of the
// two.
TEST(BoxLayoutTest, PlainBoxStacksChildrenByTheirAlignment) {
  Box box;
  Control* a = AddChild(&box, L"width=\"20\" height=\"10\" halign=\"right\" valign=\"bottom\"");
  Control* b = AddChild(&box, L"margin=\"5,5,5,5\"");
  box.SetPos(RECT{0, 0, 100, 50});
  EXPECT_EQ(80, a->GetPos().left);
  EXPECT_EQ(40, a->GetPos().top);
  EXPECT_EQ(5, b->GetPos().left);
  EXPECT_EQ(90, Width(b));
  const SIZE needed = box.GetLayout()->ArrangeChildren(box.GetItems(), RECT{0, 0, 100, 50});
  EXPECT_EQ(90, needed.cx);
  EXPECT_EQ(40, needed.cy);
}

// Here the stretch maximum makes the label wrap to the 80-pixel width. Afterwards GetFixedWidth
// reports -2 again, so the wrapped estimate leaves nothing behind. A one-word label measured with
// plenty of room gives a single line's height, and the wrapped label must be taller than that.
TEST(BoxLayoutTest, FloatingAutoLabelWithStretchMaximumWraps) {
  Box box;
  auto* label = new ui::Label;
  label->SetAttribute(L"float", L"true");
  label->SetAttribute(L"singleline", L"false");
  label->SetAttribute(L"maxwidth", L"stretch");
  label->SetText(L"many words that certainly do not fit on a single line of this box");
  box.Add(label);
  box.SetPos(RECT{0, 0, 80, 400});
  EXPECT_LE(Width(label), 80);
  EXPECT_EQ(-2, label->GetFixedWidth());  // restored after the wrapped estimate
  ui::Label one_line;
  one_line.SetText(L"many");
  const int line = one_line.EstimateSize(SIZE{1000, 1000}).cy;
  EXPECT_GT(Height(label), line);
}

// AddAt accepts an index up to and including the count. After c goes in at 0 the order is c, a, b.
// SetItemIndex to 3 fails with only 3 items; moving a to 2 gives c, b, a. A control that is not a
// child is refused by Remove and SetItemIndex, and an index past the end is refused by RemoveAt.
// Removing index 0 leaves 2 items. FindSelectableItem on an empty box returns -1.
TEST(BoxListTest, AddAtRemoveAndIndexes) {
  Box box;
  auto* a = new Control;
  auto* b = new Control;
  auto* c = new Control;
  EXPECT_FALSE(box.Add(nullptr));
  EXPECT_TRUE(box.Add(a));
  EXPECT_TRUE(box.AddAt(b, 1));   // index = count appends
  EXPECT_FALSE(box.AddAt(c, 3));  // above the count
  EXPECT_TRUE(box.AddAt(c, 0));
  EXPECT_EQ(0, box.GetItemIndex(c));
  EXPECT_EQ(2, box.GetItemIndex(b));
  EXPECT_EQ(nullptr, box.GetItemAt(3));
  EXPECT_EQ(nullptr, box.GetItemAt(-1));
  EXPECT_FALSE(box.SetItemIndex(a, 3));
  EXPECT_TRUE(box.SetItemIndex(a, 2));
  EXPECT_EQ(a, box.GetItemAt(2));
  Control stranger;
  EXPECT_FALSE(box.Remove(&stranger));
  EXPECT_FALSE(box.SetItemIndex(&stranger, 0));
  EXPECT_FALSE(box.RemoveAt(7));
  EXPECT_TRUE(box.RemoveAt(0));
  EXPECT_EQ(2, box.GetCount());
  box.RemoveAll();
  EXPECT_EQ(0, box.GetCount());
  EXPECT_EQ(-1, box.FindSelectableItem(0, true));
}

// With the root attached to a window, Remove does not destroy the child at once. Deletion waits
// until the window handles kDelayedCleanupMessage, and the flag shows when that happens.
TEST(BoxListTest, RemoveWithAWindowWaitsForTheCleanupMessage) {
  bool destroyed = false;
  struct Watched : Control {
    // The destructor writes through the pointer, so the bool must outlive the window that finally
    // deletes the child.
    explicit Watched(bool* flag) : flag(flag) {}
    ~Watched() override { *flag = true; }
    bool* flag;
  };
  ui::Window window;
  auto* root = new Box;
  auto* child = new Watched(&destroyed);
  root->Add(child);
  window.AttachDialog(root);
  ASSERT_TRUE(root->Remove(child));
  EXPECT_FALSE(destroyed);
  window.HandleMessage(ui::Window::kDelayedCleanupMessage, 0, 0);
  EXPECT_TRUE(destroyed);
}

TEST(BoxListTest, AutoDestroyOffKeepsRemovedChildren) {
  Box box;
  box.SetAutoDestroy(false);
  Control child;
  box.Add(&child);
  EXPECT_TRUE(box.Remove(&child));
  box.Add(&child);
  box.RemoveAll();
  EXPECT_EQ(0, box.GetCount());
}

// DoInit is counted on a leaf nested two boxes deep. Adding it to boxes with no window does not
// run it; attaching the root runs it exactly once and sets the leaf's window.
TEST(BoxListTest, AttachingRunsInitOncePerChildAndAnimatedHidingReachesChildren) {
  struct Counting : Control {
    void DoInit() override { ++inits; }
    int inits = 0;
  };
  ui::Window window;
  auto* root = new Box;
  auto* inner = new Box;
  auto* leaf = new Counting;
  inner->Add(leaf);
  root->Add(inner);
  EXPECT_EQ(0, leaf->inits);  // no window yet
  window.AttachDialog(root);
  EXPECT_EQ(1, leaf->inits);
  EXPECT_EQ(&window, leaf->GetWindow());
  // Without show animations the box hides at once and its children follow.
  inner->SetVisibleAnimated(false);
  EXPECT_FALSE(inner->IsVisible());
  EXPECT_FALSE(leaf->IsVisible());
  inner->SetVisibleAnimated(true);
  EXPECT_TRUE(leaf->IsVisible());
}

// The child was added to an already hidden box and reports not visible, so IsVisible takes the
// parent's state into account.
TEST(BoxListTest, ChildOfHiddenBoxIsHiddenByParent) {
  Box box;
  box.SetVisible(false);
  Control* child = AddChild(&box, L"");
  EXPECT_FALSE(child->IsVisible());
}

// After one layout, SetArrange(false) clears the window flag, and the ASSERT confirms the root is
// clear. Changing the child's fixed width then marks the auto-width parent for re-estimation and
// the first fixed ancestor, root, for arranging, and flags the window. Setting root to its own
// position again runs the layout, and the auto box takes the child's new 30-pixel width.
TEST(BoxLayoutTest, ArrangeMarksAncestorsAndWindow) {
  ui::Window window;
  auto* root = new ui::VBox;
  auto* auto_box = new ui::HBox;
  auto_box->SetAttribute(L"width", L"auto");
  auto* child = new Control;
  auto_box->Add(child);
  root->Add(auto_box);
  window.AttachDialog(root);
  root->SetPos(RECT{0, 0, 100, 100});
  window.SetArrange(false);
  ASSERT_FALSE(root->IsNeedsArrange());
  child->SetFixedWidth(30);
  // The auto-sized parent is re-estimated; the first fixed ancestor is scheduled.
  EXPECT_TRUE(auto_box->IsReEstimateSize());
  EXPECT_TRUE(root->IsNeedsArrange());
  EXPECT_TRUE(window.IsArrangeNeeded());
  root->SetPos(root->GetPos());
  EXPECT_EQ(30, Width(auto_box));
}

}  // namespace
