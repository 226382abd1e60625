// The older list and combo controls of the setup programs' ui build, without a window.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/control/control_factory.h"
#include "ui/control/older/list_label_element.h"
#include "ui/control/older/older_combo.h"
#include "ui/core/global_resources.h"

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
  // Removing the selected item selects the nearest one at or before its place.
  ASSERT_TRUE(combo_->Remove(selected));
  EXPECT_EQ(combo_->GetCurSel(), 2);
  EXPECT_TRUE(Item(2)->IsSelected());
  for (int i = 0; i < combo_->GetCount(); ++i)
    EXPECT_EQ(Item(i)->GetIndex(), i);
  // Removing an item before the selection moves it down with its item.
  ListLabelElement* now = Item(2);
  ASSERT_TRUE(combo_->RemoveAt(0));
  EXPECT_EQ(Item(combo_->GetCurSel()), now);
  EXPECT_FALSE(combo_->RemoveAt(17));
  combo_->RemoveAll();
  EXPECT_EQ(combo_->GetCurSel(), -1);
  EXPECT_FALSE(combo_->SelectItem(0)) << "no items";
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

TEST(OlderControlsTest, SkinNamesMakeTheOlderControls) {
  std::unique_ptr<Control> combo(CreateListAndEditControl(L"Combo"));
  EXPECT_NE(dynamic_cast<IListInfoSource*>(combo.get()), nullptr);
  std::unique_ptr<Control> label(CreateListAndEditControl(L"ListLabelElement"));
  EXPECT_NE(dynamic_cast<IListItem*>(label.get()), nullptr);
}

}  // namespace
}  // namespace ui
