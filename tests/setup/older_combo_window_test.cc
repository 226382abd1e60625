// The older combo in a real window: its drop-down and the select event it sends.
#include <windows.h>

#include <gtest/gtest.h>

#include "ui/control/older/list_label_element.h"
#include "ui/control/older/older_combo.h"
#include "ui_window_test_util.h"

namespace {

using ui_window_test::OpenWindow;
using ui_window_test::PumpFor;
using ui_window_test::PumpUntil;

TEST(OlderComboWindowTest, SelectionInTheOpenDropDownSendsSelect) {
  ui_window_test::SkinFolder skin;
  skin.Write(L"combo.xml",
             L"<Window size=\"300,200\"><VBox>"
             L"<Combo name=\"combo\" width=\"200\" height=\"28\" itemtextcolor=\"black\">"
             L"<ListLabelElement text=\"one\"/><ListLabelElement text=\"two\"/>"
             L"<ListLabelElement text=\"three\"/></Combo></VBox></Window>");
  ui_window_test::WindowRecord record;
  ui_window_test::TestWindow* window = OpenWindow(L"combo.xml", &record);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(ui_window_test::WaitForFirstPaint(window));
  auto* combo = dynamic_cast<ui::Combo*>(window->FindControl(std::wstring(L"combo")));
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->GetCount(), 3);
  // Each item is numbered by its place in the skin and has the combo as its owner, seen through
  // its IListOwner base.
  for (int i = 0; i < 3; ++i) {
    auto* item = dynamic_cast<ui::ListLabelElement*>(combo->GetItemAt(i));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetIndex(), i);
    EXPECT_EQ(item->GetOwner(), static_cast<ui::IListOwner*>(combo));
  }
  int selects = 0;
  WPARAM chosen = 99;
  LPARAM previous = 99;
  // The handler records the new index from wparam and the previous one from lparam; both start at
  // 99 so an event that never came shows.
  combo->AttachEvent(ui::EventType::Select, [&](ui::EventArgs* event) {
    ++selects;
    chosen = event->wparam;
    previous = event->lparam;
    return true;
  });
  // Selecting in code while the drop-down is closed must fire no Select event.
  EXPECT_TRUE(combo->SelectItem(0));
  EXPECT_EQ(selects, 0) << "closed drop-down: no event";

  combo->Activate();
  ui::CComboWnd* drop = combo->GetDropWindow();
  ASSERT_NE(drop, nullptr);
  HWND drop_hwnd = drop->GetHWND();
  ASSERT_TRUE(::IsWindow(drop_hwnd));
  // Pumps for 200 ms and then checks the drop-down is still a window, so the posted click below
  // reaches a live list.
  PumpFor(200);
  ASSERT_TRUE(::IsWindow(drop_hwnd)) << "still open";
  ::PostMessageW(drop_hwnd, WM_LBUTTONUP, 0, MAKELPARAM(10, ui::CComboWnd::kRowHeight * 2 + 5));
  PumpUntil([&] { return selects > 0; });
  ASSERT_EQ(combo->GetCurSel(), 2) << "chosen in the drop-down";
  ASSERT_EQ(selects, 1);
  EXPECT_EQ(chosen, 2u);
  // The previous index is 0, from the earlier SelectItem(0).
  EXPECT_EQ(previous, 0);
  EXPECT_EQ(combo->GetCurSel(), 2);
  ASSERT_TRUE(PumpUntil([&] { return combo->GetDropWindow() == nullptr; }))
      << "the drop-down closes after the choice";
  EXPECT_FALSE(::IsWindow(drop_hwnd));
  ui_window_test::CloseNow(window->GetHWND(), &record);
  // Lets the close messages run before the test returns.
  PumpFor(50);
}

}  // namespace
