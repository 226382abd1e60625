// Labels, buttons, check boxes and options in a window object without a native window.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "ui/control/button.h"
#include "ui/control/checkbox.h"
#include "ui/control/label.h"
#include "ui/control/option.h"
#include "ui/core/box.h"
#include "ui/core/multi_language.h"
#include "ui/core/window.h"

namespace {

using ui::EventArgs;
using ui::EventType;

// Each case uses a fresh label, so no style builds on another; the expected value is the whole
// style after one align value.
TEST(LabelTest, AlignWordsChangeTheTextStyle) {
  struct Case {
    const wchar_t* align;
    UINT expected;
  } cases[] = {
      {L"left", 0x8100},
      {L"center", 0x8121},
      {L"right", 0x8102},
      {L"top", 0x8120},
      {L"vcenter", 0x8125},        // contains "center": centred both ways
      {L"left vcenter", 0x8125},   // ends centred horizontally
      {L"right bottom", 0x812A},   // right, bottom, single line
      {L"bottom", 0x8128},
      {L"middle", 0x8120},         // no keyword: unchanged
  };
  for (const Case& c : cases) {
    ui::Label label;
    // A new label starts from kLabelTextStyle, and a button from its own kButtonTextStyle.
    EXPECT_EQ(ui::kLabelTextStyle, label.GetTextStyle());
    label.SetAttribute(L"align", c.align);
    EXPECT_EQ(c.expected, label.GetTextStyle()) << c.align;
  }
  ui::Button button;
  EXPECT_EQ(ui::kButtonTextStyle, button.GetTextStyle());
}

TEST(LabelTest, EndEllipsisAndOtherAttributes) {
  ui::Label label;
  label.SetAttribute(L"endellipsis", L"false");
  // Turning endellipsis off and on clears and sets a single flag, seen here as 0x0120 against
  // 0x8120.
  EXPECT_EQ(0x0120u, label.GetTextStyle());
  label.SetAttribute(L"endellipsis", L"true");
  EXPECT_EQ(0x8120u, label.GetTextStyle());
  label.SetAttribute(L"font", L"3");
  EXPECT_EQ(3, label.GetFont());
  label.SetAttribute(L"singleline", L"false");
  EXPECT_FALSE(label.IsSingleLine());
  label.SetAttribute(L"linelimit", L"true");
  EXPECT_TRUE(label.IsLineLimit());
  // A short list fills left and top, and the other sides are 0.
  label.SetAttribute(L"textpadding", L"1,2");
  const RECT padding = label.GetTextPadding();
  EXPECT_EQ(1, padding.left);
  EXPECT_EQ(2, padding.top);
  EXPECT_EQ(0, padding.right);
  label.SetAttribute(L"hottextcolor", L"red");
  // Giving a hot text colour also turns on the hot animation.
  EXPECT_TRUE(label.HasHotAnimation());
  EXPECT_EQ(L"red", label.GetStateTextColor(ui::kControlStateHot));
  // Attributes the label does not know reach the control.
  label.SetAttribute(L"width", L"40");
  EXPECT_EQ(40, label.GetFixedWidth());
}

TEST(LabelTest, TextFallsBackToTheLanguageString) {
  // Loads one KEY = value line into the shared language table.
  ui::MutiLanSupport::GetInstance()->ParseStringTable({L"STRID_LABEL_TEST = from table"});
  ui::Label label;
  label.SetAttribute(L"textid", L"STRID_LABEL_TEST");
  EXPECT_EQ(L"from table", label.GetText());
  EXPECT_EQ("from table", label.GetUTF8Text());
  // A valid UTF-8 string converts to the wide characters expected.
  label.SetUTF8Text("\xe4\xbd\xa0\xe5\xa5\xbd");
  EXPECT_EQ(L"\x4f60\x597d", label.GetText());
  label.SetUTF8Text("\xff");  // not UTF-8: empty, so the id shows again
  EXPECT_EQ(L"from table", label.GetText());
  ui::Label unknown;
  unknown.SetTextId(L"STRID_NOT_THERE");
  // An id missing from the table gives empty text.
  EXPECT_EQ(L"", unknown.GetText());
}

TEST(LabelTest, InitialSizesOfLeafAndBoxForms) {
  ui::Label label;
  // Leaf labels start at -2 in both directions and the box form at -1; the test pins both starting
  // values.
  EXPECT_EQ(-2, label.GetFixedWidth());
  EXPECT_EQ(-2, label.GetFixedHeight());
  ui::LabelBox label_box;
  EXPECT_EQ(-1, label_box.GetFixedWidth());
  EXPECT_EQ(-1, label_box.GetFixedHeight());
  // The box form still takes layout attributes.
  label_box.SetAttribute(L"padding", L"3,3,3,3");
  EXPECT_EQ(3, label_box.GetLayout()->GetPadding().left);
}

// A window object with a root box holding the controls under test.
class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The root box is attached to the window object, so each control added to it has a window,
    // which group joining and notices rely on.
    root_ = new ui::VBox;
    window_.AttachDialog(root_);
  }
  template <typename T>
  T* Add(T* control) {
    root_->Add(control);
    return control;
  }
  // Records select, unselect and click of |control| as "name+", "name-", "name!".
  void Watch(ui::Control* control, const std::string& name) {
    control->AttachSelect([this, name](EventArgs*) {
      log_.push_back(name + "+");
      return true;
    });
    control->AttachUnselect([this, name](EventArgs*) {
      log_.push_back(name + "-");
      return true;
    });
    control->AttachClick([this, name](EventArgs*) {
      log_.push_back(name + "!");
      return true;
    });
  }

  ui::Window window_;
  ui::VBox* root_ = nullptr;
  std::vector<std::string> log_;
};

using CheckBoxTest = WindowFixture;

TEST_F(CheckBoxTest, TogglesOnActivationWithoutClick) {
  auto* check = Add(new ui::CheckBox);
  Watch(check, "c");
  // Activate toggles the selection and sends select or unselect, but not click.
  check->Activate();
  EXPECT_TRUE(check->IsSelected());
  check->Activate();
  EXPECT_FALSE(check->IsSelected());
  EXPECT_EQ((std::vector<std::string>{"c+", "c-"}), log_);
  check->SetSelected(false, true);  // unchanged: nothing
  check->SetSelected(true, false);  // no notice
  EXPECT_EQ(2u, log_.size());
  // A disabled check box ignores Activate and stays selected.
  check->SetEnabled(false);
  check->Activate();
  EXPECT_TRUE(check->IsSelected());
}

TEST_F(CheckBoxTest, PressAndReleaseInsideToggles) {
  auto* check = Add(new ui::CheckBox);
  Watch(check, "c");
  check->SetPos(RECT{0, 0, 20, 20});
  // A press followed by a release at a point inside the 20 by 20 rectangle toggles the box. The
  // release position comes from the window's last mouse position.
  check->SendEvent(EventType::ButtonDown);
  window_.SetLastMousePos(POINT{5, 5});
  check->SendEvent(EventType::ButtonUp);
  EXPECT_TRUE(check->IsSelected());
  check->SendEvent(EventType::ButtonDown);
  // Releasing outside the rectangle, at x 50, leaves the state unchanged.
  window_.SetLastMousePos(POINT{50, 5});
  check->SendEvent(EventType::ButtonUp);
  EXPECT_TRUE(check->IsSelected());
  // Only the select notice is logged; the press and release raise no click.
  EXPECT_EQ(std::vector<std::string>{"c+"}, log_);
}

TEST(CheckBoxDetachedTest, SelectedAttributeWithoutWindowSendsNothing) {
  ui::CheckBox check;
  int events = 0;
  check.AttachSelect([&events](EventArgs*) {
    ++events;
    return true;
  });
  // With no window, the selected attribute changes the state without any notice.
  check.SetAttribute(L"selected", L"true");
  EXPECT_TRUE(check.IsSelected());
  EXPECT_EQ(0, events);
  check.SetAttribute(L"selectedtextcolor", L"blue");
  check.SetAttribute(L"selectedhotcolor", L"green");
  EXPECT_EQ(L"blue", check.GetSelectedTextColor());
  EXPECT_EQ(L"green", check.GetSelectedStateColor(ui::kControlStateHot));
}

TEST(CheckBoxDetachedTest, BkImageFallsBackToSelectedImages) {
  ui::CheckBox check;
  EXPECT_EQ(nullptr, check.GetBkImage());
  check.SetAttribute(L"selectedhotimage", L"sel.png");
  // With no normal image, the selected hot image serves as the background image until a normal one
  // is set.
  ASSERT_NE(nullptr, check.GetBkImage());
  EXPECT_EQ(L"sel.png", check.GetBkImage()->file);
  check.SetAttribute(L"normalimage", L"normal.png");
  EXPECT_EQ(L"normal.png", check.GetBkImage()->file);
}

using OptionTest = WindowFixture;

TEST_F(OptionTest, SelectingOneClearsTheOthersOfItsGroup) {
  std::vector<ui::Option*> options;
  // Three options share group g, and one sits in group other.
  for (const wchar_t* group : {L"g", L"g", L"g", L"other"}) {
    auto* option = new ui::Option;
    option->SetAttribute(L"group", group);
    options.push_back(Add(option));
  }
  ASSERT_NE(nullptr, window_.GetOptionGroup(L"g"));
  EXPECT_EQ(3u, window_.GetOptionGroup(L"g")->size());
  Watch(options[0], "a");
  Watch(options[1], "b");
  Watch(options[2], "c");
  Watch(options[3], "d");
  options[3]->SetSelected(true, true);
  options[0]->SetSelected(true, true);
  // The earlier selections were logged too; clearing the log keeps only the activation's records.
  log_.clear();
  options[1]->Activate();
  EXPECT_TRUE(options[1]->IsSelected());
  EXPECT_FALSE(options[0]->IsSelected());
  EXPECT_FALSE(options[2]->IsSelected());
  EXPECT_TRUE(options[3]->IsSelected());  // another group
  // The order is the click first, then unselect for every other member of the group in insertion
  // order, then the select of the activated option last.
  EXPECT_EQ((std::vector<std::string>{"b!", "a-", "c-", "b+"}), log_);
  // Activating the selected option sends its click and "select" again.
  log_.clear();
  options[1]->Activate();
  EXPECT_EQ((std::vector<std::string>{"b!", "a-", "c-", "b+"}), log_);
}

TEST_F(OptionTest, WithoutNoticeTheOthersStillGetUnselect) {
  auto* a = new ui::Option;
  auto* b = new ui::Option;
  a->SetAttribute(L"group", L"quiet");
  b->SetAttribute(L"group", L"quiet");
  Add(a);
  Add(b);
  Watch(a, "a");
  Watch(b, "b");
  // A silent selection still sends unselect to the other member of the group; only the selected
  // option's own notice is left out.
  a->SetSelected(true, false);
  EXPECT_EQ(std::vector<std::string>{"b-"}, log_);
}

TEST_F(OptionTest, DestroyedOptionLeavesItsGroup) {
  auto* a = Add(new ui::Option);
  a->SetAttribute(L"group", L"g2");  // joins at once: it has a window
  ASSERT_NE(nullptr, window_.GetOptionGroup(L"g2"));
  // Delayed destroy is off, so Remove destroys the option at once, and its now empty group
  // disappears from the window.
  root_->SetDelayedDestroy(false);
  root_->Remove(a);
  EXPECT_EQ(nullptr, window_.GetOptionGroup(L"g2"));
}

TEST_F(OptionTest, ChangingTheGroupMovesTheOption) {
  auto* a = Add(new ui::Option);
  a->SetAttribute(L"group", L"first");
  // Setting a new group leaves the old one, which is removed once it is empty. An empty name
  // leaves all groups.
  a->SetAttribute(L"group", L"second");
  EXPECT_EQ(nullptr, window_.GetOptionGroup(L"first"));
  ASSERT_NE(nullptr, window_.GetOptionGroup(L"second"));
  a->SetAttribute(L"group", L"");
  EXPECT_EQ(nullptr, window_.GetOptionGroup(L"second"));
  EXPECT_EQ(L"", a->GetGroup());
}

TEST_F(OptionTest, ClickListenerThatDestroysTheOptionIsSafe) {
  auto* a = Add(new ui::Option);
  a->SetAttribute(L"group", L"g3");
  root_->SetDelayedDestroy(false);
  // The click handler removes the option while Activate is still running; the test checks that the
  // root ends up empty.
  a->AttachClick([this, a](EventArgs*) {
    root_->Remove(a);
    return true;
  });
  a->Activate();
  EXPECT_EQ(0, root_->GetCount());
}

TEST_F(OptionTest, OptionBoxJoinsGroupsToo) {
  auto* a = new ui::OptionBox;
  auto* b = new ui::Option;
  a->SetAttribute(L"group", L"mixed");
  b->SetAttribute(L"group", L"mixed");
  Add(a);
  Add(b);
  // OptionBox and Option share one group, so selecting the box clears the option.
  b->SetSelected(true, true);
  a->SetSelected(true, true);
  EXPECT_FALSE(b->IsSelected());
  EXPECT_TRUE(a->IsSelected());
}

using ButtonTest = WindowFixture;

TEST_F(ButtonTest, ContextMenuEventOnlyWithMenuAttribute) {
  auto* button = Add(new ui::Button);
  int menus = 0;
  button->AttachEvent(EventType::Menu, [&menus](EventArgs*) {
    ++menus;
    return true;
  });
  // Without menu="true", the raw context-menu event raises no Menu event.
  button->SendEvent(EventType::RawContextMenu);
  EXPECT_EQ(0, menus);
  button->SetAttribute(L"menu", L"true");
  button->SetEnabled(false);  // the button form asks for the menu also when disabled
  button->SendEvent(EventType::RawContextMenu);
  EXPECT_EQ(1, menus);
}

}  // namespace
