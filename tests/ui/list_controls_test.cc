// List boxes, tree views, tab boxes, combo boxes and popup menus in real windows on the test
// display: selection rules and their events, index bookkeeping, drop-down placement and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/control/combo.h"
#include "ui/control/label.h"
#include "ui/control/list_box.h"
#include "ui/control/list_element.h"
#include "ui/control/menu.h"
#include "ui/control/tab_box.h"
#include "ui/control/scroll_bar.h"
#include "ui/control/slider.h"
#include "ui/control/tree_view.h"
#include "ui/core/global_resources.h"
#include "ui_window_test_util.h"

namespace {

using ui_window_test::Center;
using ui_window_test::CloseNow;
using ui_window_test::OpenWindow;
using ui_window_test::PointParam;
using ui_window_test::PumpFor;
using ui_window_test::PumpUntil;
using ui_window_test::SkinFolder;
using ui_window_test::TestWindow;
using ui_window_test::WaitForFirstPaint;
using ui_window_test::WindowRecord;

// Five 30-pixel items in a 100-pixel list make 150 pixels of content, so the vertical scroll range
// is 50, a number several tests rely on. The tab box has three pages, the combo is 160 wide, and
// the last Control takes the rest of the height.
const wchar_t kSkin[] =
    L"<Window size=\"400,400\" shadowattached=\"false\">"
    L"<VBox bkcolor=\"lc_white\">"
    L"<VListBox name=\"list\" height=\"100\" vscrollbar=\"true\">"
    L"<ListContainerElement name=\"i0\" height=\"30\" text=\"zero\"/>"
    L"<ListContainerElement name=\"i1\" height=\"30\" text=\"one\"/>"
    L"<ListContainerElement name=\"i2\" height=\"30\" text=\"two\"/>"
    L"<ListContainerElement name=\"i3\" height=\"30\" text=\"three\"/>"
    L"<ListContainerElement name=\"i4\" height=\"30\" text=\"four\"/>"
    L"</VListBox>"
    L"<TabBox name=\"tabs\" height=\"40\">"
    L"<Control name=\"p0\"/><Control name=\"p1\"/><Control name=\"p2\"/>"
    L"</TabBox>"
    L"<Combo name=\"combo\" height=\"24\" width=\"160\"/>"
    L"<Control/>"
    L"</VBox>"
    L"</Window>";

// Records "name:type:wparam:lparam" of select and unselect events.
class SelectLog {
 public:
  // The name is copied into the handler when Watch runs. Each entry is the name, the numeric event
  // type, wparam and lparam, all as ints; events other than select and unselect are ignored.
  void Watch(ui::Control* control) {
    const std::wstring name = control->GetName();
    control->AttachAllEvents([this, name](ui::EventArgs* event) {
      if (event->type == ui::EventType::Select || event->type == ui::EventType::Unselect) {
        entries.push_back(name + L":" + std::to_wstring(static_cast<int>(event->type)) + L":" +
                          std::to_wstring(static_cast<int>(event->wparam)) + L":" +
                          std::to_wstring(static_cast<int>(event->lparam)));
      }
      return true;
    });
  }
  // Swapping with an empty vector returns everything logged and empties the log, so each Take sees
  // only the events since the previous one.
  std::vector<std::wstring> Take() {
    std::vector<std::wstring> out;
    out.swap(entries);
    return out;
  }
  std::vector<std::wstring> entries;
};

class ListControlsTest : public ::testing::Test {
 protected:
  // The text colour is registered before the skin is opened, because the VBox's bkcolor refers to
  // it by name. A failed ASSERT here stops the test before the body runs.
  void SetUp() override {
    ui::GlobalResources::AddTextColor(L"lc_white", L"#FFFFFFFF");
    skins_.Write(L"lists.xml", kSkin);
    window_ = OpenWindow(L"lists.xml", &record_);
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(WaitForFirstPaint(window_));
    hwnd_ = window_->GetHWND();
    list_ = dynamic_cast<ui::ListBox*>(window_->FindControl(std::wstring(L"list")));
    ASSERT_NE(list_, nullptr);
  }
  // The window is closed and messages are pumped briefly, so the next test starts without a live
  // window from this one.
  void TearDown() override {
    CloseNow(hwnd_, &record_);
    PumpFor(20);
  }
  ui::ListContainerElement* Item(int index) {
    return dynamic_cast<ui::ListContainerElement*>(list_->GetItemAt(index));
  }
  // Builds a KeyDown event and hands it to HandleEvent directly, without going through window
  // messages.
  void Key(ui::Control* target, WCHAR key) {
    ui::EventArgs event;
    event.type = ui::EventType::KeyDown;
    event.key = key;
    event.sender = target;
    target->HandleEvent(&event);
  }
  // SendMessageW is synchronous, so the selection has changed by the time Click returns. The
  // mouse-move comes first so the control under the point is known before the button press.
  void Click(POINT pt) {
    ::SendMessageW(hwnd_, WM_MOUSEMOVE, 0, PointParam(pt));
    ::SendMessageW(hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(pt));
    ::SendMessageW(hwnd_, WM_LBUTTONUP, 0, PointParam(pt));
  }

  SkinFolder skins_;
  WindowRecord record_;
  TestWindow* window_ = nullptr;
  HWND hwnd_ = nullptr;
  ui::ListBox* list_ = nullptr;
};

// The first selection logs the item and then the list; the list's wparam is the new index and its
// lparam -1, since nothing was selected before. Down arrow logs i0 with a different type number,
// i1, then the list with new index 1 and old index 0.
TEST_F(ListControlsTest, KeysMoveTheSelectionAndRaiseEvents) {
  SelectLog log;
  log.Watch(list_);
  log.Watch(Item(0));
  log.Watch(Item(1));
  EXPECT_TRUE(list_->SelectItem(0, false, true));
  EXPECT_EQ(log.Take(), (std::vector<std::wstring>{L"i0:30:0:0", L"list:30:0:-1"}));
  Key(list_, VK_DOWN);
  EXPECT_EQ(list_->GetCurSel(), 1);
  EXPECT_EQ(log.Take(),
            (std::vector<std::wstring>{L"i0:31:0:0", L"i1:30:0:0", L"list:30:1:0"}));
  Key(list_, VK_END);
  EXPECT_EQ(list_->GetCurSel(), 4);
  EXPECT_GT(list_->GetScrollPos().cy, 0);  // the selection was scrolled into view
  Key(list_, VK_HOME);
  EXPECT_EQ(list_->GetCurSel(), 0);
  EXPECT_EQ(list_->GetScrollPos().cy, 0);
  // A disabled last item: End clears the selection.
  Item(4)->SetEnabled(false);
  Key(list_, VK_END);
  EXPECT_EQ(list_->GetCurSel(), -1);
  EXPECT_FALSE(Item(0)->IsSelected());
  // Invisible or disabled items cannot be selected; -1 clears.
  EXPECT_FALSE(list_->SelectItem(4, false, true));
  EXPECT_TRUE(list_->SelectItem(2, false, true));
  // Selecting -1 returns false but still clears the selection, as the next line checks.
  EXPECT_FALSE(list_->SelectItem(-1, false, true));
  EXPECT_EQ(list_->GetCurSel(), -1);
}

TEST_F(ListControlsTest, ClickingAnItemSelectsIt) {
  list_->SelectItem(0, false, true);
  Click(Center(Item(2)));
  EXPECT_EQ(list_->GetCurSel(), 2);
  EXPECT_TRUE(Item(2)->IsSelected());
  EXPECT_FALSE(Item(0)->IsSelected());
}

// Inserting at 1 in front of the selected index 2 moves the selection to 3, so the same item, i2,
// stays selected. Every item's GetIndex is renumbered to its position, and the list becomes the
// new item's owner.
TEST_F(ListControlsTest, InsertedItemsKeepIndexesAndSelectionRight) {
  list_->SelectItem(2, false, false);
  auto* inserted = new ui::ListContainerElement();
  inserted->SetFixedHeight(30);
  ASSERT_TRUE(list_->AddAt(inserted, 1));
  EXPECT_EQ(inserted->GetOwner(), list_);
  for (int i = 0; i < list_->GetCount(); ++i)
    EXPECT_EQ(Item(i)->GetIndex(), i);
  EXPECT_EQ(list_->GetCurSel(), 3);  // the same item stays selected
  EXPECT_EQ(Item(3)->GetName(), L"i2");
  // A click on the inserted item selects that item, not its neighbour.
  PumpFor(30);
  inserted->SetSelected(true, true);
  EXPECT_EQ(list_->GetCurSel(), 1);
  EXPECT_TRUE(inserted->IsSelected());
}

// Removing the selected index 2 selects the item that moves into its place, i3, and sends one
// event with wparam 2 and lparam -1. Removing i0, which comes before the selection, shifts it from
// 2 to 1 with no event. In the remaining i1, i3, i4, removing the selected last item selects the
// new last, index 1.
TEST_F(ListControlsTest, RemovingMovesTheSelectionToANeighbour) {
  SelectLog log;
  log.Watch(list_);
  list_->SelectItem(2, false, false);
  ASSERT_TRUE(list_->RemoveAt(2));
  EXPECT_EQ(list_->GetCurSel(), 2);  // the item that moved into its place
  EXPECT_EQ(Item(2)->GetName(), L"i3");
  EXPECT_EQ(log.Take(), (std::vector<std::wstring>{L"list:30:2:-1"}));
  ASSERT_TRUE(list_->Remove(Item(0)));  // before the selection: the index moves, no event
  EXPECT_EQ(list_->GetCurSel(), 1);
  EXPECT_TRUE(log.Take().empty());
  // Removing the selected last item selects the new last item.
  list_->SelectItem(2, false, false);
  ASSERT_TRUE(list_->RemoveAt(2));
  EXPECT_EQ(list_->GetCurSel(), 1);
  for (int i = 0; i < list_->GetCount(); ++i)
    EXPECT_EQ(Item(i)->GetIndex(), i);
  // The list is not its own child, so removing it fails.
  EXPECT_FALSE(list_->Remove(list_));
}

TEST_F(ListControlsTest, HidingTheSelectedItemClearsTheSelection) {
  list_->SelectItem(1, false, false);
  Item(1)->SetVisibleAnimated(false);
  EXPECT_EQ(list_->GetCurSel(), -1);
  EXPECT_FALSE(Item(1)->IsSelected());
}

// A negative wheel delta passed through LONG_PTR keeps its sign in wparam; -120 moves one step
// down, from item 0 to item 1.
TEST_F(ListControlsTest, WheelSelectsWithScrollSelect) {
  list_->SetAttribute(L"scrollselect", L"true");
  list_->SelectItem(0, false, false);
  ui::EventArgs wheel;
  wheel.type = ui::EventType::ScrollWheel;
  wheel.wparam = static_cast<WPARAM>(static_cast<LONG_PTR>(-120));
  list_->HandleEvent(&wheel);
  EXPECT_EQ(list_->GetCurSel(), 1);
}

// i2's top is at 60, but the range is only 50, so the position is clamped. Item 1 spans 30 to 60
// and so covers the top of the view at 50. i1 fits exactly, giving 30, and an unknown name returns
// false.
TEST_F(ListControlsTest, ScrollItemToTopUsesContentOffsets) {
  EXPECT_TRUE(list_->ScrollItemToTop(L"i2"));
  EXPECT_EQ(list_->GetScrollPos().cy, 50);  // clamped: range is 150 - 100
  EXPECT_EQ(list_->GetTopItem(), Item(1));  // 30..60 reaches the view's top at 50
  EXPECT_TRUE(list_->ScrollItemToTop(L"i1"));
  EXPECT_EQ(list_->GetScrollPos().cy, 30);
  EXPECT_FALSE(list_->ScrollItemToTop(L"nothing"));
}

// ScrollChange is counted only when the position really moves: 0 to 20 counts, 20 again does not,
// 5000 is clamped to 50 and counts, and 50 again does not.
TEST_F(ListControlsTest, ScrollChangeOnlyWhenThePositionMoves) {
  int changes = 0;
  list_->AttachEvent(ui::EventType::ScrollChange, [&](ui::EventArgs*) { ++changes; return true; });
  list_->SetScrollPos(SIZE{0, 20});
  EXPECT_EQ(changes, 1);
  list_->SetScrollPos(SIZE{0, 20});
  list_->SetScrollPos(SIZE{0, 5000});  // clamped to the range
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(list_->GetScrollPos().cy, 50);
  list_->SetScrollPos(SIZE{0, 50});
  EXPECT_EQ(changes, 2);
}

// The slider starts at 9 with a maximum of 10. Three wheel steps give three ValueChange events,
// but the value stays at 10.
TEST_F(ListControlsTest, SliderWheelReportsEachStepInsideTheRange) {
  auto* slider = new ui::Slider();
  slider->SetAttribute(L"min", L"1");
  slider->SetAttribute(L"max", L"10");
  slider->SetFixedWidth(100);
  slider->SetFixedHeight(20);
  ASSERT_TRUE(dynamic_cast<ui::Box*>(window_->GetRoot())->Add(slider));
  slider->SetValue(9);
  int changes = 0;
  slider->AttachEvent(ui::EventType::ValueChange, [&](ui::EventArgs*) { ++changes; return true; });
  for (int i = 0; i < 3; ++i) {
    ui::EventArgs wheel;
    wheel.type = ui::EventType::ScrollWheel;
    wheel.wparam = 120;
    slider->HandleEvent(&wheel);
  }
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(slider->GetValue(), 10);
}

// The first page is selected from the start without any event, and the other pages are hidden.
// Selecting the current page sends nothing. Selecting 2 logs wparam 2 and lparam 0, and index 3 is
// out of range. Adding a page at 0 moves the selection to 3. Removing that selected page gives
// index 0, the added page, which becomes visible. RemoveAll leaves -1.
TEST_F(ListControlsTest, TabBoxKeepsItsIndexAndSendsSelect) {
  auto* tabs = dynamic_cast<ui::TabBox*>(window_->FindControl(std::wstring(L"tabs")));
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->GetCurSel(), 0);  // the first visible page, without an event
  EXPECT_FALSE(tabs->GetItemAt(1)->IsVisible());
  SelectLog log;
  log.Watch(tabs);
  EXPECT_TRUE(tabs->SelectItem(0));
  EXPECT_TRUE(log.Take().empty());  // already selected: nothing sent
  EXPECT_TRUE(tabs->SelectItem(2));
  EXPECT_EQ(log.Take(), (std::vector<std::wstring>{L"tabs:30:2:0"}));
  EXPECT_TRUE(tabs->GetItemAt(2)->IsVisible());
  EXPECT_FALSE(tabs->SelectItem(3));
  auto* front = new ui::Control();
  ASSERT_TRUE(tabs->AddAt(front, 0));
  EXPECT_EQ(tabs->GetCurSel(), 3);  // the same page stays selected
  PumpFor(400);  // hide animations, if any
  EXPECT_FALSE(front->IsVisible());
  ASSERT_TRUE(tabs->Remove(tabs->GetItemAt(3)));  // the selected page: page 0 takes over
  EXPECT_EQ(tabs->GetCurSel(), 0);
  EXPECT_TRUE(tabs->GetItemAt(0)->IsVisible());
  tabs->RemoveAll();
  EXPECT_EQ(tabs->GetCurSel(), -1);
}

// With fadeswitch, the new page starts offset to the left. The old page stays visible but ends at
// alpha 0 with the mouse off, so it can no longer take clicks.
TEST_F(ListControlsTest, FadeSwitchSlidesAndLeavesOldPagesDeaf) {
  auto* tabs = dynamic_cast<ui::TabBox*>(window_->FindControl(std::wstring(L"tabs")));
  tabs->SetAttribute(L"fadeswitch", L"true");
  ASSERT_TRUE(tabs->SelectItem(2));
  ui::Control* old = tabs->GetItemAt(0);
  ui::Control* now = tabs->GetItemAt(2);
  EXPECT_LT(now->GetRenderOffset().x, 0);  // the new page comes in from the left
  PumpUntil([&] { return !old->IsMouseEnabled(); }, 3000);
  EXPECT_TRUE(old->IsVisible());
  EXPECT_EQ(old->GetAlpha(), 0);
  EXPECT_FALSE(old->IsMouseEnabled());
  EXPECT_TRUE(now->IsMouseEnabled());
}

// Three 30-pixel items in a combo: (frame 2 + items) high, capped by the drop height.
TEST_F(ListControlsTest, ComboDropDownSizeAndSelection) {
  // Items added to the combo go into its list. That is why GetCount is 3 while the combo's own
  // GetItemAt(0) is null.
  auto* combo = dynamic_cast<ui::Combo*>(window_->FindControl(std::wstring(L"combo")));
  ASSERT_NE(combo, nullptr);
  for (const wchar_t* text : {L"red", L"green", L"blue"}) {
    auto* item = new ui::ListContainerElement();
    item->SetFixedHeight(30);
    item->SetText(text);
    EXPECT_TRUE(combo->Add(item));
  }
  EXPECT_FALSE(combo->Add(nullptr));  // the list's refusal is the combo's answer
  EXPECT_EQ(combo->GetCount(), 3);
  EXPECT_EQ(combo->GetItemAt(0), nullptr);  // the combo's own children: none
  // Three 30-pixel items plus 2 give 92, and the width follows the combo's 160. A dropboxsize of
  // 200,60 sets the width to 200 and caps the height at 60.
  RECT drop = ui::CComboWnd::ComputeDropRect(combo);
  EXPECT_EQ(drop.bottom - drop.top, 92);
  EXPECT_EQ(drop.right - drop.left, 160);
  combo->SetAttribute(L"dropboxsize", L"200,60");
  drop = ui::CComboWnd::ComputeDropRect(combo);
  EXPECT_EQ(drop.bottom - drop.top, 60);
  EXPECT_EQ(drop.right - drop.left, 200);
  // Auto-height items are measured before the popup exists.
  auto* tall = new ui::ListContainerElement();
  // The auto-height item's size comes from measuring its label, so the test only checks that the
  // drop height grew past 92 + 5 once the 500 cap allows it.
  tall->SetFixedHeight(ui::kSizeAuto);
  auto* label = new ui::LabelTemplate<ui::Control>();
  label->SetText(L"measured");
  tall->Add(label);
  combo->Add(tall);
  combo->SetAttribute(L"dropboxsize", L"0,500");
  drop = ui::CComboWnd::ComputeDropRect(combo);
  EXPECT_GT(drop.bottom - drop.top, 92 + 5);

  SelectLog log;
  log.Watch(combo);
  // With no popup open, SelectItem updates the text but sends nothing to the combo. Index 9 is
  // past the four items and fails.
  EXPECT_TRUE(combo->SelectItem(1));  // popup closed: no event on the combo
  EXPECT_TRUE(log.Take().empty());
  EXPECT_EQ(combo->GetText(), L"green");
  EXPECT_FALSE(combo->SelectItem(9));

  // Activate opens the drop window. MapWindowPoints turns the combo's client rectangle into screen
  // coordinates, and the popup's top is one pixel below the combo's bottom.
  combo->Activate();
  ASSERT_NE(combo->GetDropWindow(), nullptr);
  HWND popup = combo->GetDropWindow()->GetHWND();
  ASSERT_TRUE(::IsWindowVisible(popup));
  RECT popup_rect = {};
  ::GetWindowRect(popup, &popup_rect);
  RECT combo_rect = combo->GetPos();
  ::MapWindowPoints(hwnd_, HWND_DESKTOP, reinterpret_cast<POINT*>(&combo_rect), 2);
  EXPECT_EQ(popup_rect.top, combo_rect.bottom + 1);
  ASSERT_TRUE(WaitForFirstPaint(combo->GetDropWindow()));
  ui::CComboWnd* first = combo->GetDropWindow();
  combo->Activate();  // a second activation while open does nothing
  EXPECT_EQ(combo->GetDropWindow(), first);
  // Choosing an item in the popup: select on the combo, then the popup closes.
  ui::Control* blue = combo->GetListBox()->GetItemAt(2);
  const POINT pt = Center(blue);
  ::SendMessageW(popup, WM_MOUSEMOVE, 0, PointParam(pt));
  ::SendMessageW(popup, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(pt));
  ::SendMessageW(popup, WM_LBUTTONUP, 0, PointParam(pt));
  EXPECT_EQ(log.Take(), (std::vector<std::wstring>{L"combo:30:2:-1"}));
  ASSERT_TRUE(PumpUntil([&] { return combo->GetDropWindow() == nullptr; }));
  EXPECT_FALSE(::IsWindow(popup));
  EXPECT_EQ(combo->GetText(), L"blue");
  // The items forgot the popup window.
  EXPECT_EQ(blue->GetWindow(), nullptr);
  EXPECT_EQ(combo->GetListBox()->GetWindow(), nullptr);
}

// The window is moved so the combo ends 40 pixels above the work area's bottom, too little for a
// 92-pixel drop. The drop opens above, ending at the combo's top, taken here as y + combo_pos.top,
// and keeping its full height.
TEST_F(ListControlsTest, ComboNearTheBottomOpensAbove) {
  auto* combo = dynamic_cast<ui::Combo*>(window_->FindControl(std::wstring(L"combo")));
  for (int i = 0; i < 3; ++i) {
    auto* item = new ui::ListContainerElement();
    item->SetFixedHeight(30);
    combo->Add(item);
  }
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor);
  RECT window_rect = {};
  ::GetWindowRect(hwnd_, &window_rect);
  const RECT combo_pos = combo->GetPos();
  // Move the window so that the combo ends 40 pixels above the work area's bottom.
  const int y = monitor.rcWork.bottom - 40 - combo_pos.bottom;
  ::SetWindowPos(hwnd_, nullptr, window_rect.left, y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  const RECT drop = ui::CComboWnd::ComputeDropRect(combo);
  EXPECT_EQ(drop.bottom, y + combo_pos.top);
  EXPECT_EQ(drop.bottom - drop.top, 92);
}

// A real click both fires the combo's click handler once and opens the drop window. The
// WM_KILLFOCUS sent to the popup closes it with no item chosen, so the selection stays -1.
TEST_F(ListControlsTest, ClickingTheComboOpensItsDropDown) {
  auto* combo = dynamic_cast<ui::Combo*>(window_->FindControl(std::wstring(L"combo")));
  auto* item = new ui::ListContainerElement();
  item->SetFixedHeight(30);
  combo->Add(item);
  int clicks = 0;
  combo->AttachClick([&](ui::EventArgs*) { ++clicks; return true; });
  Click(Center(combo));
  ASSERT_NE(combo->GetDropWindow(), nullptr);
  EXPECT_EQ(clicks, 1);
  HWND popup = combo->GetDropWindow()->GetHWND();
  // A click elsewhere takes the focus away and closes the popup.
  ::SendMessageW(popup, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd_), 0);
  ASSERT_TRUE(PumpUntil([&] { return combo->GetDropWindow() == nullptr; }));
  EXPECT_FALSE(::IsWindow(popup));
  EXPECT_EQ(combo->GetCurSel(), -1);
}

// Counted raises the counter when built and lowers it when destroyed. The combo is on the stack,
// so leaving the block destroys it, and the counter returning to 0 shows it deleted both items it
// was given.
TEST_F(ListControlsTest, ComboDestructionDeletesItsItems) {
  struct Counted : ui::ListContainerElement {
    explicit Counted(int* live) : live_(live) { ++*live_; }
    ~Counted() override { --*live_; }
    int* live_;
  };
  int live = 0;
  {
    ui::Combo combo;
    combo.Add(new Counted(&live));
    combo.Add(new Counted(&live));
    EXPECT_EQ(live, 2);
  }
  EXPECT_EQ(live, 0);
}

// The tree's own Add returns true but adds nothing to the count. Nodes are kept in one flat list,
// each placed after its parent's subtree: a, a1, b. a1 is indented 12 for its one level.
// Collapsing a with ToggleExpand hides a1 but not b.
TEST_F(ListControlsTest, TreeNodesGoIntoTheListUnderTheirParent) {
  auto* tree = new ui::TreeView();
  tree->SetAttribute(L"indent", L"12");
  auto* box = dynamic_cast<ui::Box*>(window_->GetRoot());
  ASSERT_TRUE(box->Add(tree));
  EXPECT_TRUE(tree->Add(new ui::Control()) );  // the view's own list operations do nothing
  EXPECT_EQ(tree->GetCount(), 0);
  auto make = [](const wchar_t* name) {
    auto* node = new ui::TreeNode();
    node->SetName(name);
    node->SetFixedHeight(20);
    return node;
  };
  ui::TreeNode* a = make(L"a");
  ui::TreeNode* b = make(L"b");
  ui::TreeNode* a1 = make(L"a1");
  ASSERT_TRUE(tree->GetRootNode()->AddChildNode(a));
  ASSERT_TRUE(tree->GetRootNode()->AddChildNode(b));
  ASSERT_TRUE(a->AddChildNode(a1));
  ASSERT_EQ(tree->GetCount(), 3);
  EXPECT_EQ(tree->GetItemAt(1), a1);
  EXPECT_EQ(a1->GetMargin().left, 12);
  EXPECT_EQ(a1->GetIndex(), 1);
  EXPECT_EQ(b->GetIndex(), 2);
  EXPECT_TRUE(a1->IsVisible());
  ui::EventArgs toggle;
  toggle.sender = a;
  a->ToggleExpand(&toggle);
  EXPECT_FALSE(a1->IsVisible());
  EXPECT_TRUE(b->IsVisible());
}

// One placement case: a label for SCOPED_TRACE, the anchor point, a kPopupDown or kPopupUp
// direction, and the top-left corner PlaceMenu should return.
struct PlaceCase {
  const char* what;
  POINT point;
  int direction;
  POINT expected;
};

// The menu is 200 by 300 inside a 1600 by 1000 monitor. Going down from 900 would end at 1200, so
// it flips to 900 - 300 = 600. Going up from 100 would start above 0, so it opens below. x 1500 +
// 200 passes 1600, so x becomes 1400, and -50 is raised to 0. From 700 the menu ends exactly at
// 1000, which still fits.
TEST(MenuPlacementTest, StaysInsideTheMonitor) {
  const RECT monitor = {0, 0, 1600, 1000};
  const SIZE size = {200, 300};
  const PlaceCase cases[] = {
      {"down with room", {100, 100}, ui::CMenuWnd::kPopupDown, {100, 100}},
      {"down near the bottom flips above", {100, 900}, ui::CMenuWnd::kPopupDown, {100, 600}},
      {"up with room opens above", {100, 900}, ui::CMenuWnd::kPopupUp, {100, 600}},
      {"up near the top opens below", {100, 100}, ui::CMenuWnd::kPopupUp, {100, 100}},
      {"right edge moves left", {1500, 100}, ui::CMenuWnd::kPopupDown, {1400, 100}},
      {"left of the monitor moves right", {-50, 100}, ui::CMenuWnd::kPopupDown, {0, 100}},
      {"the taskbar area counts", {100, 700}, ui::CMenuWnd::kPopupDown, {100, 700}},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    const POINT p = ui::CMenuWnd::PlaceMenu(c.point, size, c.direction, monitor);
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
  }
}

// Two 30-pixel menu items in an auto-height list, written later into the menu subfolder that the
// menu window loads its file from.
const wchar_t kMenuSkin[] =
    L"<Window size=\"160,90\" shadowattached=\"false\">"
    L"<VListBox name=\"menulist\" width=\"160\" height=\"auto\" bkcolor=\"lc_white\">"
    L"<MenuElement name=\"open\" height=\"30\" text=\"Open\"/>"
    L"<MenuElement name=\"quit\" height=\"30\" text=\"Quit\"/>"
    L"</VListBox>"
    L"</Window>";

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::GlobalResources::AddTextColor(L"lc_white", L"#FFFFFFFF");
    ::CreateDirectoryW((skins_.root() + L"menu").c_str(), nullptr);
    ui_test::WriteBytes(skins_.root() + L"menu\\test_menu.xml", ui_test::Utf8(kMenuSkin));
  }
  // Init creates the native window. If it does not exist, Open returns nullptr so the test can
  // fail at its ASSERT. The handle is stored for WaitClosed, and the close handler counts how many
  // times the menu closes.
  ui::CMenuWnd* Open() {
    auto* menu = new ui::CMenuWnd(L"test_menu.xml", POINT{300, 300}, ui::CMenuWnd::kPopupDown);
    menu->Init();
    if (!::IsWindow(menu->GetHWND()))
      return nullptr;
    menu->Show();
    hwnd_ = menu->GetHWND();
    menu->AttachWindowClose([this](ui::EventArgs*) { ++closed_; return true; });
    return menu;
  }
  // Polls for up to 3000 until the menu's handle is no longer a window.
  bool WaitClosed() { return PumpUntil([this] { return !::IsWindow(hwnd_); }, 3000); }

  SkinFolder skins_;
  HWND hwnd_ = nullptr;
  int closed_ = 0;
};

// Checks the window class name, that the window is topmost, and that it opens at the requested
// point (300, 300) with kPopupDown. Escape closes it, and the close handler runs exactly once.
TEST_F(MenuTest, ClassTitleAndPlacement) {
  ui::CMenuWnd* menu = Open();
  ASSERT_NE(menu, nullptr);
  wchar_t name[64] = {};
  ::GetClassNameW(hwnd_, name, 64);
  EXPECT_STREQ(name, L"MenuWnd");
  wchar_t title[64] = {};
  ::GetWindowTextW(hwnd_, title, 64);
  EXPECT_STREQ(title, L"\x83DC\x5355");
  EXPECT_TRUE(::GetWindowLongW(hwnd_, GWL_EXSTYLE) & WS_EX_TOPMOST);
  RECT rc = {};
  ::GetWindowRect(hwnd_, &rc);
  EXPECT_EQ(rc.left, 300);
  EXPECT_EQ(rc.top, 300);
  ::SendMessageW(hwnd_, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(WaitClosed());
  EXPECT_EQ(closed_, 1);
}

TEST_F(MenuTest, FocusLossCloses) {
  ASSERT_NE(Open(), nullptr);
  ::SendMessageW(hwnd_, WM_KILLFOCUS, 0, 0);
  EXPECT_TRUE(WaitClosed());
}

// The select handler turns wparam back into an item through the list. Exactly one choice, quit, is
// logged before the menu closes itself.
TEST_F(MenuTest, ItemClickSelectsThenCloses) {
  ui::CMenuWnd* menu = Open();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(WaitForFirstPaint(menu));
  std::vector<std::wstring> chosen;
  auto* list = dynamic_cast<ui::ListBox*>(menu->FindControl(std::wstring(L"menulist")));
  ASSERT_NE(list, nullptr);
  list->AttachSelect([&](ui::EventArgs* event) {
    chosen.push_back(list->GetItemAt(static_cast<int>(event->wparam))->GetName());
    return true;
  });
  const POINT pt = Center(menu->FindControl(std::wstring(L"quit")));
  ::SendMessageW(hwnd_, WM_MOUSEMOVE, 0, PointParam(pt));
  ::SendMessageW(hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(pt));
  ::SendMessageW(hwnd_, WM_LBUTTONUP, 0, PointParam(pt));
  EXPECT_EQ(chosen, (std::vector<std::wstring>{L"quit"}));
  EXPECT_TRUE(WaitClosed());
}

}  // namespace

namespace {

// The vscrollbar class gives the bar a 14-pixel width, no arrow buttons and a thumb image. Three
// 60-pixel children in a 100-pixel list make 180 pixels of content, so the range is 80.
// autohidescroll is false, so the bar stays shown.
const wchar_t kBarSkin[] =
    L"<Window size=\"200,200\" shadowattached=\"false\">"
    L"<Class name=\"vscrollbar\" value=\"width=&quot;14&quot; showbutton1=&quot;false&quot; "
    L"showbutton2=&quot;false&quot; thumbnormalimage=&quot;file='../public/bk/bk_shadow.png'&quot;\"/>"
    L"<VBox bkcolor=\"lc_white\">"
    L"<VListBox name=\"list\" height=\"100\" vscrollbar=\"true\" "
    L"vscrollbarstyle=\"autohidescroll=&quot;false&quot;\">"
    L"<Control height=\"60\"/><Control height=\"60\"/><Control height=\"60\"/>"
    L"</VListBox>"
    L"</VBox>"
    L"</Window>";

// The thumb is 14 wide, matching the bar class. The pixel is sampled 5 pixels below the thumb's
// top, at its middle. One byte of that pixel falls below 0xF0, so it is darker than the white list
// background.
TEST(ScrollBarWindowTest, BarWithoutAutoHideShowsItsThumb) {
  ui::GlobalResources::AddTextColor(L"lc_white", L"#FFFFFFFF");
  SkinFolder skins;
  skins.Write(L"bar.xml", kBarSkin);
  WindowRecord record;
  TestWindow* window = OpenWindow(L"bar.xml", &record);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForFirstPaint(window));
  auto* list = dynamic_cast<ui::ListBox*>(window->FindControl(std::wstring(L"list")));
  ASSERT_NE(list, nullptr);
  ui::ScrollBar* bar = list->GetVerticalScrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetScrollRange(), 80);
  EXPECT_TRUE(bar->IsVisible());
  PumpFor(300);
  const RECT thumb = bar->GetThumbRect();
  EXPECT_EQ(thumb.right - thumb.left, 14);
  // The thumb image (translucent black) darkens the white list where the thumb is.
  const DWORD pixel = window->GetOffscreenPixel((thumb.left + thumb.right) / 2, thumb.top + 5);
  EXPECT_LT(pixel & 0xFF, 0xF0u) << std::hex << pixel;
  CloseNow(window->GetHWND(), &record);
}

}  // namespace
