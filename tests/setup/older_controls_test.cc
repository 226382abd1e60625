// The older list and combo controls of the setup programs' ui build, without a window.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/control/control_factory.h"
#include "ui/control/list_box.h"
#include "ui/control/list_element.h"
#include "ui/control/older/list_label_element.h"
#include "ui/control/older/older_combo.h"
#include "ui/control/tree_view.h"
#include "ui/core/global_resources.h"
#include "ui/core/state_image.h"
#include "ui/ui_test_util.h"

namespace ui {
namespace {

TEST(OlderListInfoTest, Attributes) {
  GlobalResources::AddTextColor(L"older_test_blue", L"#ff5092e1");
  ListInfo info;
  const struct {
    const wchar_t* name;
    const wchar_t* value;
  } accepted[] = {
      {L"itemfont", L"3"}, {L"itemtextcolor", L"older_test_blue"}, {L"itemaltbk", L"true"},
      {L"itemtextpadding", L"1,2,3,4"}, {L"itemselectedbkcolor", L"older_test_blue"},
      {L"itemnoramlimage", L"file='a.png'"}, {L"itembkcolor", L"white"},
  };
  for (const auto& a : accepted)
    EXPECT_TRUE(info.SetAttribute(a.name, a.value)) << a.name;
  EXPECT_FALSE(info.SetAttribute(L"itemnormalimage", L"x")) << "only the old spelling";
  EXPECT_FALSE(info.SetAttribute(L"text", L"x"));
  EXPECT_EQ(info.font, 3);
  EXPECT_EQ(info.text_color, 0xff5092e1u);
  EXPECT_TRUE(info.alternate_background);
  EXPECT_EQ(info.text_padding.right, 3);
  EXPECT_EQ(info.background_colors[0], L"white");
  info.SetAttribute(L"itemaltbk", L"yes");
  EXPECT_FALSE(info.alternate_background);

  const struct {
    const wchar_t* align;
    UINT horizontal;
  } aligns[] = {
      {L"left", 0}, {L"center", DT_CENTER}, {L"right", DT_RIGHT},
      {L"center right", DT_RIGHT}, {L"right center", DT_RIGHT}, {L"left center", DT_CENTER},
  };
  for (const auto& a : aligns) {
    ListInfo record;
    record.SetAttribute(L"itemalign", a.align);
    EXPECT_EQ(record.text_style & (DT_CENTER | DT_RIGHT), a.horizontal) << a.align;
    EXPECT_NE(record.text_style & DT_VCENTER, 0u) << "vertical centring kept";
  }
}

class OlderComboTest : public ::testing::Test {
 protected:
  void SetUp() override {
    combo_ = new Combo();
    for (int i = 0; i < 4; ++i)
      ASSERT_TRUE(combo_->Add(MakeItem(L"item " + std::to_wstring(i))));
    combo_->AttachEvent(EventType::Select, [this](EventArgs*) {
      ++select_events_;
      return true;
    });
  }
  void TearDown() override { delete combo_; }

  static ListLabelElement* MakeItem(const std::wstring& text) {
    auto* item = new ListLabelElement();
    item->SetText(text);
    return item;
  }
  ListLabelElement* Item(int i) { return static_cast<ListLabelElement*>(combo_->GetItemAt(i)); }

  Combo* combo_ = nullptr;
  int select_events_ = 0;
};

TEST_F(OlderComboTest, SelectItemBoundsAndEvents) {
  EXPECT_TRUE(combo_->SelectItem(10));
  EXPECT_EQ(combo_->GetCurSel(), 3) << "past the end selects the last";
  EXPECT_TRUE(Item(3)->IsSelected());
  EXPECT_FALSE(combo_->SelectItem(-1));
  EXPECT_EQ(combo_->GetCurSel(), -1);
  EXPECT_FALSE(Item(3)->IsSelected());
  EXPECT_TRUE(combo_->SelectItem(1));
  EXPECT_TRUE(combo_->SelectItem(1)) << "the current one again";
  EXPECT_EQ(select_events_, 0) << "no drop-down open: code selections send nothing";
  // An item selected by itself (a click in the list) tells its owner.
  EXPECT_TRUE(Item(2)->Select(true, true));
  EXPECT_EQ(combo_->GetCurSel(), 2);
  EXPECT_FALSE(Item(1)->IsSelected());
  // Unselecting the chosen item clears the combo's choice with it.
  EXPECT_TRUE(Item(2)->Select(false, true));
  EXPECT_EQ(combo_->GetCurSel(), -1);
  Item(0)->SetEnabled(false);
  EXPECT_FALSE(Item(0)->Select(true, true)) << "a disabled item refuses";
}

TEST_F(OlderComboTest, InsertAndRemoveKeepTheSelection) {
  ASSERT_TRUE(combo_->SelectItem(2));
  ListLabelElement* selected = Item(2);
  ASSERT_TRUE(combo_->AddAt(MakeItem(L"first"), 0));
  EXPECT_EQ(combo_->GetCurSel(), 3);
  EXPECT_EQ(Item(3), selected);
  for (int i = 0; i < combo_->GetCount(); ++i)
    EXPECT_EQ(Item(i)->GetIndex(), i);
  // Removing the selected item selects the nearest one at or before its place: the one that
  // took its place.
  ListLabelElement* follower = Item(4);
  ASSERT_TRUE(combo_->Remove(selected));
  EXPECT_EQ(combo_->GetCurSel(), 3);
  EXPECT_EQ(Item(3), follower);
  EXPECT_TRUE(follower->IsSelected());
  for (int i = 0; i < combo_->GetCount(); ++i)
    EXPECT_EQ(Item(i)->GetIndex(), i);
  // Removing an item before the selection moves it down with its item.
  ListLabelElement* now = Item(combo_->GetCurSel());
  ASSERT_TRUE(combo_->RemoveAt(0));
  EXPECT_EQ(Item(combo_->GetCurSel()), now);
  EXPECT_FALSE(combo_->RemoveAt(17));
  combo_->RemoveAll();
  EXPECT_EQ(combo_->GetCurSel(), -1);
  EXPECT_FALSE(combo_->SelectItem(0)) << "no items";
}

// Which item a removal of the selected one selects, in the combo of four items 0 to 3.
TEST_F(OlderComboTest, RemovingTheSelectionSelectsAtOrBeforeItsPlace) {
  const struct {
    int selected;
    int disabled;  // an item that cannot be selected, or -1
    int removed_by_index;  // RemoveAt when true, else Remove of the item
    const wchar_t* expected;  // the text of the item selected afterwards, or "" for none
  } cases[] = {
      {1, -1, true, L"item 2"},   // the follower takes its place
      {1, -1, false, L"item 2"},
      {0, -1, true, L"item 1"},   // the first one
      {3, -1, true, L"item 2"},   // the last one: nothing at its place, the one before
      {1, 2, true, L"item 0"},    // the follower cannot be selected: the one before
      {0, 1, true, L"item 2"},    // nothing selectable at or before: the next selectable one
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    if (c.disabled >= 0)
      Item(c.disabled)->SetEnabled(false);
    ASSERT_TRUE(combo_->SelectItem(c.selected));
    if (c.removed_by_index)
      ASSERT_TRUE(combo_->RemoveAt(c.selected));
    else
      ASSERT_TRUE(combo_->Remove(Item(c.selected)));
    const int now = combo_->GetCurSel();
    EXPECT_EQ(now >= 0 ? Item(now)->GetText() : std::wstring(), c.expected)
        << "selected " << c.selected << ", disabled " << c.disabled;
    if (now >= 0) {
      EXPECT_TRUE(Item(now)->IsSelected());
    }
  }
}

TEST_F(OlderComboTest, ItemTextColours) {
  GlobalResources::AddTextColor(L"older_test_green", L"#ff00bb96");
  GlobalResources::AddTextColor(L"older_test_red", L"#ffdd615f");
  EXPECT_EQ(Item(0)->GetItemTextColor(), 0xff000000u) << "black by default";
  combo_->SetAttribute(L"itemtextcolor", L"older_test_green");
  combo_->SetAttribute(L"itemselectedtextcolor", L"older_test_red");
  EXPECT_EQ(Item(0)->GetItemTextColor(), 0xff00bb96u);
  combo_->SelectItem(0);
  EXPECT_EQ(Item(0)->GetItemTextColor(), 0xffdd615fu);
  Item(0)->SetEnabled(false);
  EXPECT_EQ(Item(0)->GetItemTextColor(), 0xffccccccu) << "disabled wins";
}

// A setup-build list box holding both kinds of older items: labels at even indexes, container
// elements at odd ones.
class OlderListBoxTest : public ::testing::Test {
 protected:
  static constexpr DWORD kGreen = 0xff00bb96;
  static constexpr DWORD kRed = 0xffdd615f;
  static constexpr DWORD kBlue = 0xff5092e1;
  static constexpr DWORD kGrey = 0xff808080;

  void SetUp() override {
    GlobalResources::AddTextColor(L"older_list_green", L"#ff00bb96");
    GlobalResources::AddTextColor(L"older_list_red", L"#ffdd615f");
    GlobalResources::AddTextColor(L"older_list_blue", L"#ff5092e1");
    GlobalResources::AddTextColor(L"older_list_grey", L"#ff808080");
    list_ = std::make_unique<VListBox>();
    for (int i = 0; i < 4; ++i)
      ASSERT_TRUE(list_->Add(MakeItem(i)));
  }

  static Control* MakeItem(int i) {
    const std::wstring text = L"item " + std::to_wstring(i);
    if (i % 2 == 1) {
      auto* element = new ListContainerElement();
      element->SetText(text);
      return element;
    }
    auto* label = new ListLabelElement();
    label->SetText(text);
    return label;
  }
  IListItem* Item(int i) { return dynamic_cast<IListItem*>(list_->GetItemAt(i)); }
  DWORD TextColor(int i) {
    Control* control = list_->GetItemAt(i);
    if (auto* label = dynamic_cast<ListLabelElement*>(control))
      return label->GetItemTextColor();
    return dynamic_cast<ListContainerElement*>(control)->GetItemTextColor();
  }
  void ExpectIndexesAndOwner() {
    for (int i = 0; i < list_->GetCount(); ++i) {
      ASSERT_NE(Item(i), nullptr) << i;
      EXPECT_EQ(Item(i)->GetIndex(), i);
      EXPECT_EQ(Item(i)->GetOwner(), static_cast<IListOwner*>(list_.get()));
    }
  }

  std::unique_ptr<ListBox> list_;
};

TEST_F(OlderListBoxTest, ItemsTakeTheirTextColoursFromTheListsRecord) {
  EXPECT_EQ(dynamic_cast<IListInfoSource*>(list_.get())->GetListInfo(), list_->GetListInfo());
  EXPECT_EQ(TextColor(0), 0xff000000u) << "black before any item attribute";
  list_->SetAttribute(L"itemtextcolor", L"older_list_green");
  list_->SetAttribute(L"itemhottextcolor", L"older_list_blue");
  list_->SetAttribute(L"itemselectedtextcolor", L"older_list_red");
  list_->SetAttribute(L"itemdisabledtextcolor", L"older_list_grey");
  list_->SetAttribute(L"scrollselect", L"true");
  EXPECT_TRUE(list_->IsScrollSelect()) << "the list's own attributes still apply";
  ASSERT_TRUE(list_->SelectItem(1));
  list_->GetItemAt(2)->SetState(kControlStateHot);
  list_->GetItemAt(3)->SetEnabled(false);
  const struct {
    int item;
    DWORD color;
  } cases[] = {
      {0, kGreen},  // normal label
      {1, kRed},    // selected container element
      {2, kBlue},   // hot label
      {3, kGrey},   // disabled container element
  };
  for (const auto& c : cases)
    EXPECT_EQ(TextColor(c.item), c.color) << c.item;
  list_->GetItemAt(1)->SetEnabled(false);
  EXPECT_EQ(TextColor(1), kGrey) << "disabled wins over selected";
}

TEST_F(OlderListBoxTest, ItemsSelectThroughTheirOwner) {
  // A label selecting itself (a click) becomes the list's selection.
  EXPECT_TRUE(Item(2)->Select(true, true));
  EXPECT_EQ(list_->GetCurSel(), 2);
  // A container element does too, and the label loses its flag.
  EXPECT_TRUE(Item(1)->Select(true, true));
  EXPECT_EQ(list_->GetCurSel(), 1);
  EXPECT_FALSE(Item(2)->IsSelected());
  EXPECT_TRUE(Item(1)->IsSelected());
  // Unselecting the selected item clears the list's selection as well, for both kinds.
  for (int i : {1, 2}) {
    ASSERT_TRUE(list_->SelectItem(i));
    EXPECT_TRUE(Item(i)->Select(false, true)) << i;
    EXPECT_EQ(list_->GetCurSel(), -1) << i;
    EXPECT_FALSE(Item(i)->IsSelected()) << i;
  }
  // Disabled and hidden items are refused by the item or by the list.
  list_->GetItemAt(3)->SetEnabled(false);
  EXPECT_FALSE(Item(3)->Select(true, true));
  list_->GetItemAt(0)->SetVisible(false);
  EXPECT_FALSE(list_->SelectItem(0));
  EXPECT_EQ(list_->GetCurSel(), -1);
  // Keys and the wheel find labels as well as boxes.
  EXPECT_EQ(list_->FindSelectableItem(0, true), 1);
  EXPECT_EQ(list_->FindSelectableItem(3, false), 2);
}

TEST_F(OlderListBoxTest, InsertAndRemoveRenumberThroughTheOwner) {
  ASSERT_TRUE(list_->SelectItem(2));
  IListItem* selected = Item(2);
  ASSERT_TRUE(list_->AddAt(MakeItem(4), 0));
  ExpectIndexesAndOwner();
  EXPECT_EQ(list_->GetCurSel(), 3);
  EXPECT_EQ(Item(3), selected);
  // Removing the selected item selects the one that moved into its place.
  ASSERT_TRUE(list_->Remove(list_->GetItemAt(3)));
  ExpectIndexesAndOwner();
  EXPECT_EQ(list_->GetCurSel(), 3);
  EXPECT_TRUE(Item(3)->IsSelected());
  IListItem* now = Item(3);
  ASSERT_TRUE(list_->RemoveAt(0));
  ExpectIndexesAndOwner();
  EXPECT_EQ(Item(list_->GetCurSel()), now) << "an earlier removal moves the selection down";
  ASSERT_TRUE(list_->SetItemIndex(list_->GetItemAt(2), 0));
  ExpectIndexesAndOwner();
  EXPECT_EQ(Item(list_->GetCurSel()), now) << "moving the selected item keeps it selected";
}

// The item backgrounds come from the list's record, painted under the element's own look.
TEST_F(OlderListBoxTest, ContainerElementsPaintTheRecordsBackgrounds) {
  ui_test::GdiplusScope gdiplus;
  list_->SetAttribute(L"itembkcolor", L"older_list_green");
  list_->SetAttribute(L"itemhotbkcolor", L"older_list_blue");
  list_->SetAttribute(L"itemselectedbkcolor", L"older_list_red");
  list_->SetAttribute(L"itemdisabledbkcolor", L"older_list_grey");
  auto* element = new ListContainerElement();  // no text: only the background shows
  ASSERT_TRUE(list_->Add(element));
  ASSERT_EQ(element->GetIndex(), 4);
  const RECT rect = {0, 0, 20, 10};
  element->SetPos(rect);
  auto background = [&] {
    ui_test::DibCanvas canvas(20, 10);
    canvas.Fill(0xff000000);
    element->Paint(canvas.dc(), rect);
    return canvas.At(10, 5) | 0xff000000u;
  };
  EXPECT_EQ(background(), kGreen);
  element->SetState(kControlStateHot);
  EXPECT_EQ(background(), kBlue);
  element->SetState(kControlStateNormal);
  ASSERT_TRUE(list_->SelectItem(4));
  EXPECT_EQ(background(), kRed);
  ASSERT_TRUE(list_->SelectItem(0));
  element->SetEnabled(false);
  EXPECT_EQ(background(), kGrey);
  // Alternate rows: an odd row in the normal state shows no normal background.
  element->SetEnabled(true);
  list_->SetAttribute(L"itemaltbk", L"true");
  ASSERT_TRUE(list_->AddAt(new ListContainerElement(), 0));
  ASSERT_EQ(element->GetIndex(), 5);
  EXPECT_EQ(background(), 0xff000000u);
  element->SetState(kControlStateHot);
  EXPECT_EQ(background(), kBlue) << "the hot look still applies on odd rows";
}

TEST(OlderTreeTest, TreeNodesAreOlderListItems) {
  GlobalResources::AddTextColor(L"older_tree_green", L"#ff00bb96");
  TreeView tree;
  tree.SetAttribute(L"itemtextcolor", L"older_tree_green");
  EXPECT_EQ(tree.GetListInfo()->text_color, 0xff00bb96u) << "the tree keeps the record too";
  auto* a = new TreeNode();
  auto* b = new TreeNode();
  auto* a1 = new TreeNode();
  ASSERT_TRUE(tree.GetRootNode()->AddChildNode(a));
  ASSERT_TRUE(tree.GetRootNode()->AddChildNode(b));
  ASSERT_TRUE(a->AddChildNode(a1));  // list order: a, a1, b
  IListItem* item = dynamic_cast<IListItem*>(b);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetIndex(), 2);
  EXPECT_EQ(item->GetOwner(), static_cast<IListOwner*>(&tree));
  EXPECT_TRUE(item->Select(true, false));
  EXPECT_EQ(tree.GetCurSel(), 2);
  a1->SetText(L"child");
  EXPECT_EQ(a1->GetItemTextColor(), 0xff00bb96u);
}

TEST(OlderControlsTest, SkinNamesMakeTheOlderControls) {
  std::unique_ptr<Control> combo(CreateListAndEditControl(L"Combo"));
  EXPECT_NE(dynamic_cast<IListInfoSource*>(combo.get()), nullptr);
  std::unique_ptr<Control> label(CreateListAndEditControl(L"ListLabelElement"));
  EXPECT_NE(dynamic_cast<IListItem*>(label.get()), nullptr);
  for (const wchar_t* name : {L"VListBox", L"HListBox", L"TileListBox", L"TreeView"}) {
    std::unique_ptr<Control> list(CreateListAndEditControl(name));
    EXPECT_NE(dynamic_cast<IListInfoSource*>(list.get()), nullptr) << name;
  }
  for (const wchar_t* name : {L"ListContainerElement", L"TreeNode"}) {
    std::unique_ptr<Control> item(CreateListAndEditControl(name));
    EXPECT_NE(dynamic_cast<IListItem*>(item.get()), nullptr) << name;
  }
}

}  // namespace
}  // namespace ui
