// Labels, buttons, check boxes and options built from a skin in a real window under a display,
// driven by mouse messages, and their painting in the window's off-screen bitmap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/control/button.h"
#include "ui/control/checkbox.h"
#include "ui/control/label.h"
#include "ui/control/option.h"
#include "ui/core/box.h"
#include "ui/core/global_resources.h"
#include "ui_window_test_util.h"

namespace {

using ui_window_test::Center;
using ui_window_test::CloseNow;
using ui_window_test::OpenWindow;
using ui_window_test::PointParam;
using ui_window_test::PumpFor;
using ui_window_test::PumpUntil;
using ui_window_test::SaveOffscreenScreenshot;
using ui_window_test::SkinFolder;
using ui_window_test::TestWindow;
using ui_window_test::WaitForFirstPaint;
using ui_window_test::WindowRecord;
using ui_window_test::WinePath;

// The skin has a 300 by 200 window with three parts. The first row holds a 100-wide label, a red
// button and a check box. The second row holds three options and an option box, all in group "g"
// with o1 selected. Last comes a grey panel, hidden by the skin, that holds a red label. The
// colour names are the ones SetUp registers.
const wchar_t kSkin[] =
    L"<Window size=\"300,200\" shadowattached=\"false\">"
    L"<VBox bkcolor=\"ctl_win_white\">"
    L"<HBox height=\"40\">"
    L"<Label name=\"label\" width=\"100\" text=\"Label\" align=\"right bottom\"/>"
    L"<Button name=\"button\" width=\"80\" text=\"Go\" bkcolor=\"ctl_win_red\"/>"
    L"<CheckBox name=\"check\" width=\"80\" text=\"Check\"/>"
    L"</HBox>"
    L"<HBox height=\"40\">"
    L"<Option name=\"o1\" width=\"60\" height=\"30\" group=\"g\" selected=\"true\"/>"
    L"<Option name=\"o2\" width=\"60\" height=\"30\" group=\"g\"/>"
    L"<Option name=\"o3\" width=\"60\" height=\"30\" group=\"g\"/>"
    L"<OptionBox name=\"ob\" width=\"60\" group=\"g\"><Control mouse=\"false\"/></OptionBox>"
    L"</HBox>"
    L"<VBox name=\"panel\" height=\"60\" visible=\"false\" bkcolor=\"ctl_win_grey\">"
    L"<HBox height=\"40\" margin=\"10,10,10,10\">"
    L"<Label name=\"panel_label\" width=\"140\" text=\"Shown again\" bkcolor=\"ctl_win_red\" "
    L"normaltextcolor=\"ctl_win_white\" align=\"center vcenter\"/>"
    L"</HBox>"
    L"</VBox>"
    L"</VBox>"
    L"</Window>";

// SetUp registers the colours, writes the skin, opens the window and waits for its first paint.
// Each test therefore starts from a freshly laid-out window, which TearDown closes.
class ControlsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skin's colour names must be registered before the window is built from it.
    ui::GlobalResources::AddTextColor(L"ctl_win_white", L"#FFFFFFFF");
    ui::GlobalResources::AddTextColor(L"ctl_win_red", L"#FFFF0000");
    ui::GlobalResources::AddTextColor(L"ctl_win_grey", L"#FFDDDDDD");
    skins_.Write(L"controls.xml", kSkin);
    window_ = OpenWindow(L"controls.xml", &record_);
    ASSERT_NE(window_, nullptr);
    // Tests read positions and painted pixels, so layout and the first paint must be done first.
    ASSERT_TRUE(WaitForFirstPaint(window_));
    hwnd_ = window_->GetHWND();
  }
  void TearDown() override {
    CloseNow(hwnd_, &record_);
    // Briefly pumps the messages left from closing before the next test opens its window.
    PumpFor(20);
  }

  // Sends move, press and release at the control's centre with SendMessageW. These calls are
  // synchronous, so the click is fully handled when Click returns.
  void Click(ui::Control* control) {
    const LPARAM at = PointParam(Center(control));
    ::SendMessageW(hwnd_, WM_MOUSEMOVE, 0, at);
    ::SendMessageW(hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(hwnd_, WM_LBUTTONUP, 0, at);
  }
  // Records select, unselect and click as "name+", "name-", "name!".
  void Watch(ui::Control* control) {
    const std::string name = ui_test::Utf8(control->GetName());
    control->AttachSelect([this, name](ui::EventArgs*) {
      log_.push_back(name + "+");
      return true;
    });
    control->AttachUnselect([this, name](ui::EventArgs*) {
      log_.push_back(name + "-");
      return true;
    });
    control->AttachClick([this, name](ui::EventArgs*) {
      log_.push_back(name + "!");
      return true;
    });
  }

  SkinFolder skins_;
  WindowRecord record_;
  TestWindow* window_ = nullptr;
  HWND hwnd_ = nullptr;
  std::vector<std::string> log_;
};

TEST_F(ControlsWindowTest, SkinAttributesReachTheControls) {
  auto* label = dynamic_cast<ui::Label*>(window_->FindControl(L"label"));
  ASSERT_NE(label, nullptr);
  // The expected value is the style the label ends up with from the skin's "right bottom"
  // alignment.
  EXPECT_EQ(label->GetTextStyle(), 0x812Au);
  EXPECT_EQ(label->GetText(), L"Label");
  auto* o1 = dynamic_cast<ui::Option*>(window_->FindControl(L"o1"));
  ASSERT_NE(o1, nullptr);
  EXPECT_TRUE(o1->IsSelected());
  ASSERT_NE(window_->GetOptionGroup(L"g"), nullptr);
  // The group holds all four members, the OptionBox included.
  EXPECT_EQ(window_->GetOptionGroup(L"g")->size(), 4u);
  // The fixed width of 100 from the skin holds after layout.
  EXPECT_EQ(label->GetPos().right - label->GetPos().left, 100);
}

TEST_F(ControlsWindowTest, CheckBoxTogglesOnClicksReleasedInside) {
  auto* check = dynamic_cast<ui::CheckBox*>(window_->FindControl(L"check"));
  ASSERT_NE(check, nullptr);
  Watch(check);
  Click(check);
  EXPECT_TRUE(check->IsSelected());
  Click(check);
  EXPECT_FALSE(check->IsSelected());
  // Pressed inside, released outside: nothing.
  ::SendMessageW(hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(Center(check)));
  ::SendMessageW(hwnd_, WM_LBUTTONUP, 0, MAKELPARAM(5, 150));
  // The release at (5,150) lies below the rows, outside the check box, so its selection does not
  // change.
  EXPECT_FALSE(check->IsSelected());
  // The two clicks record only one select and one unselect; no click entry appears for the check
  // box.
  EXPECT_EQ(log_, (std::vector<std::string>{"check+", "check-"}));
}

// Clicking a member fires its click first, then unselect on every other member in group order,
// then select on itself.
TEST_F(ControlsWindowTest, OptionGroupKeepsOneSelected) {
  std::vector<ui::Control*> options;
  for (const wchar_t* name : {L"o1", L"o2", L"o3", L"ob"}) {
    options.push_back(window_->FindControl(name));
    ASSERT_NE(options.back(), nullptr);
    Watch(options.back());
  }
  Click(options[1]);
  EXPECT_FALSE(dynamic_cast<ui::Option*>(options[0])->IsSelected());
  EXPECT_TRUE(dynamic_cast<ui::Option*>(options[1])->IsSelected());
  // Unselect reaches o3 and ob too, even though they were not selected.
  EXPECT_EQ(log_, (std::vector<std::string>{"o2!", "o1-", "o3-", "ob-", "o2+"}));
  log_.clear();
  Click(options[3]);  // the box form takes part in the group
  EXPECT_TRUE(dynamic_cast<ui::OptionBox*>(options[3])->IsSelected());
  EXPECT_FALSE(dynamic_cast<ui::Option*>(options[1])->IsSelected());
  EXPECT_EQ(log_, (std::vector<std::string>{"ob!", "o1-", "o2-", "o3-", "ob+"}));
}

// The button's red background reaches the off-screen bitmap, and a point outside the rows shows
// the white of the root box.
TEST_F(ControlsWindowTest, ButtonIsPaintedIntoTheOffscreenBitmap) {
  ui::Control* button = window_->FindControl(L"button");
  ASSERT_NE(button, nullptr);
  const RECT rect = button->GetPos();
  // A corner of the button, clear of its text.
  const DWORD pixel = window_->GetOffscreenPixel(rect.left + 2, rect.top + 2);
  // Masking keeps the low 24 bits, so only the red, green and blue parts are compared, whatever
  // the top byte holds.
  EXPECT_EQ(pixel & 0x00FFFFFF, 0x00FF0000u);
  const DWORD background = window_->GetOffscreenPixel(5, 150);
  EXPECT_EQ(background & 0x00FFFFFF, 0x00FFFFFFu);
}

// Moving onto the button makes it hot, and moving onto the label returns it to normal; no
// mouse-leave message is needed.
TEST_F(ControlsWindowTest, HoveredButtonTurnsHotAndBackWhenTheMouseLeaves) {
  ui::Control* button = window_->FindControl(L"button");
  ui::Control* label = window_->FindControl(L"label");
  ::SendMessageW(hwnd_, WM_MOUSEMOVE, 0, PointParam(Center(button)));
  EXPECT_EQ(button->GetState(), ui::kControlStateHot);
  ::SendMessageW(hwnd_, WM_MOUSEMOVE, 0, PointParam(Center(label)));
  EXPECT_EQ(button->GetState(), ui::kControlStateNormal);
  // The condition is already true, so this only checks that pumping the pending messages returns.
  EXPECT_TRUE(PumpUntil([] { return true; }));
}

// Moving a child inside a box of zero size invalidates nothing. Once the box has room, the move
// invalidates both the child's old and new places.
TEST_F(ControlsWindowTest, MovingAControlInsideACollapsedBoxInvalidatesNothing) {
  auto* root = dynamic_cast<ui::Box*>(window_->GetRoot());
  ASSERT_NE(root, nullptr);
  auto* collapsed = new ui::Box;
  auto* child = new ui::Control;
  collapsed->Add(child);
  root->Add(collapsed);
  // An empty rectangle at (10,150) collapses the box.
  collapsed->SetPos(RECT{10, 150, 10, 150});
  ::ValidateRect(hwnd_, nullptr);
  // ValidateRect has just cleared pending updates, so GetUpdateRect shows only what this move
  // invalidates.
  child->SetPos(RECT{20, 160, 40, 180});
  RECT update = {};
  EXPECT_FALSE(::GetUpdateRect(hwnd_, &update, FALSE));
  collapsed->SetPos(RECT{10, 150, 100, 190});
  ::ValidateRect(hwnd_, nullptr);
  child->SetPos(RECT{30, 160, 50, 180});
  EXPECT_TRUE(::GetUpdateRect(hwnd_, &update, FALSE));
  // The union of the old place (where the box's layout put it) and the new one.
  EXPECT_EQ(update.left, 10);
  EXPECT_EQ(update.right, 100);
}

// The label inside a panel hidden by the skin becomes visible once the panel is shown. It gets a
// real position after layout, and its red background then appears in the bitmap.
TEST_F(ControlsWindowTest, PanelHiddenByTheSkinShowsItsChildrenWhenShown) {
  ui::Control* panel = window_->FindControl(L"panel");
  ui::Control* label = window_->FindControl(L"panel_label");
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(label, nullptr);
  ASSERT_FALSE(label->IsVisible());
  panel->SetVisible(true);
  EXPECT_TRUE(label->IsVisible());
  // The label has no width until a layout pass runs, so messages are pumped until it has one.
  ASSERT_TRUE(PumpUntil([&] { return label->GetPos().right > label->GetPos().left; }));
  // The label is invalidated and messages pumped so it is painted at its new place before its
  // pixel is read.
  label->Invalidate();
  PumpFor(50);
  const RECT rc = label->GetPos();
  // A corner of the label, clear of its text, carries its red background.
  EXPECT_EQ(window_->GetOffscreenPixel(rc.left + 2, rc.top + 2) & 0x00FFFFFF, 0x00FF0000u);
  // Saving the screenshot must give a non-empty result.
  EXPECT_FALSE(
      SaveOffscreenScreenshot(WinePath(TESSALY_SCREENSHOT_DIR), L"ui_box_shown_panel", window_)
          .empty());
}

}  // namespace
