// The skin element names of the scrolling, list, edit and value controls.
#include <memory>
#include <string>
#include <typeinfo>

#include "gtest/gtest.h"
#include "ui/control/combo.h"
#include "ui/control/list_box.h"
#include "ui/control/list_element.h"
#include "ui/control/progress.h"
#include "ui/control/rich_edit.h"
#include "ui/control/scroll_bar.h"
#include "ui/control/slider.h"
#include "ui/control/tab_box.h"
#include "ui/control/tree_view.h"
#include "ui/core/skin_builder.h"
#include "ui/layout/horizontal_layout.h"
#include "ui/layout/tile_layout.h"
#include "ui/layout/vertical_layout.h"

namespace {

// Pairs a skin element name with the exact type it should create.
struct NameCase {
  const wchar_t* name;
  const std::type_info& type;
};

// Each name must create a control whose dynamic type is exactly the listed one, not a subclass of
// it. typeid of the dereferenced object gives the dynamic type.
TEST(ElementNamesTest, EachNameMakesItsControl) {
  const NameCase cases[] = {
      {L"Progress", typeid(ui::Progress)},
      {L"Slider", typeid(ui::Slider)},
      {L"RichEdit", typeid(ui::RichEdit)},
      {L"ScrollBar", typeid(ui::ScrollBar)},
      {L"Combo", typeid(ui::Combo)},
      {L"TabBox", typeid(ui::TabBox)},
      {L"ListBox", typeid(ui::ListBox)},
      {L"VListBox", typeid(ui::VListBox)},
      {L"HListBox", typeid(ui::HListBox)},
      {L"TileListBox", typeid(ui::TileListBox)},
      {L"ListContainerElement", typeid(ui::ListContainerElement)},
      {L"TreeView", typeid(ui::TreeView)},
      {L"TreeNode", typeid(ui::TreeNode)},
  };
  for (const NameCase& c : cases) {
    // The created control is owned here and deleted at the end of each iteration.
    std::unique_ptr<ui::Control> control(ui::SkinBuilder::CreateControlByName(c.name));
    // The wide name is narrowed character by character, only for the failure message.
    ASSERT_NE(control, nullptr) << std::string(c.name, c.name + wcslen(c.name));
    EXPECT_TRUE(typeid(*control) == c.type);
  }
  EXPECT_EQ(ui::SkinBuilder::CreateControlByName(L"MenuElement"), nullptr);  // the menu's own
}

// The list box forms and the tree view are boxes that differ by layout: vertical, horizontal,
// tile, and vertical for the tree.
TEST(ElementNamesTest, ListBoxFormsUseTheirLayouts) {
  std::unique_ptr<ui::Control> v(ui::SkinBuilder::CreateControlByName(L"VListBox"));
  std::unique_ptr<ui::Control> h(ui::SkinBuilder::CreateControlByName(L"HListBox"));
  std::unique_ptr<ui::Control> t(ui::SkinBuilder::CreateControlByName(L"TileListBox"));
  std::unique_ptr<ui::Control> tree(ui::SkinBuilder::CreateControlByName(L"TreeView"));
  // The static_cast to Box holds only because each of these names creates a Box-derived control.
  EXPECT_NE(dynamic_cast<ui::VLayout*>(static_cast<ui::Box*>(v.get())->GetLayout()), nullptr);
  EXPECT_NE(dynamic_cast<ui::HLayout*>(static_cast<ui::Box*>(h.get())->GetLayout()), nullptr);
  EXPECT_NE(dynamic_cast<ui::TileLayout*>(static_cast<ui::Box*>(t.get())->GetLayout()), nullptr);
  EXPECT_NE(dynamic_cast<ui::VLayout*>(static_cast<ui::Box*>(tree.get())->GetLayout()), nullptr);
}

// Traits tell the window what to do for a control. The scroll bar releases capture on focus loss
// and the rich edit has its own context menu, while the list element lacks the capture trait.
TEST(ElementNamesTest, ControlsDeclareWhatTheWindowMustDoForThem) {
  ui::ScrollBar bar;
  EXPECT_TRUE(bar.HasTrait(ui::ControlTrait::kReleasesCaptureOnFocusLoss));
  ui::RichEdit edit;
  EXPECT_TRUE(edit.HasTrait(ui::ControlTrait::kOwnContextMenu));
  ui::ListContainerElement element;
  EXPECT_FALSE(element.HasTrait(ui::ControlTrait::kReleasesCaptureOnFocusLoss));
}

}  // namespace
