// A list box of the setup programs' build in a real window: its items, labels and container
// elements alike, draw themselves from the list's "item..." attributes. The window is saved to
// <build>/screenshots/older_list_box.png for a person to look at.
#include <windows.h>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "ui/control/list_box.h"
#include "ui/control/list_element.h"
#include "ui/control/older/list_label_element.h"
#include "ui/core/state_image.h"
#include "ui_window_test_util.h"
#include "window_pixels.h"

namespace {

using setup_test::PixelAt;
using setup_test::SaveScreenshot;

using ui_window_test::OpenWindow;
using ui_window_test::PumpFor;

constexpr DWORD kWindowBk = 0xfff4f6f9;
constexpr DWORD kItemBk = 0xffffffff;
constexpr DWORD kHotBk = 0xffe8f1fc;
constexpr DWORD kSelectedBk = 0xff2f7de1;
constexpr DWORD kDisabledBk = 0xfff0f0f0;

void AddColors() {
  const struct {
    const wchar_t* name;
    const wchar_t* value;
  } colors[] = {
      {L"ol_window", L"#fff4f6f9"},   {L"ol_border", L"#ffd5dbe3"},
      {L"ol_item", L"#ffffffff"},     {L"ol_hot", L"#ffe8f1fc"},
      {L"ol_selected", L"#ff2f7de1"}, {L"ol_disabled", L"#fff0f0f0"},
      {L"ol_text", L"#ff33373d"},     {L"ol_hot_text", L"#ff1f5fb4"},
      {L"ol_sel_text", L"#ffffffff"}, {L"ol_dis_text", L"#ffa8adb4"},
  };
  for (const auto& c : colors)
    ui::GlobalResources::AddTextColor(c.name, c.value);
}



// Pixels of |row| (inside the list's border) whose colour is within |tolerance| of |color|.
int CountNear(ui::Window* window, const RECT& row, DWORD color, int tolerance) {
  int count = 0;
  for (int y = row.top; y < row.bottom; ++y) {
    for (int x = row.left; x < row.right; ++x) {
      const DWORD p = PixelAt(window, x, y);
      bool close = true;
      for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((p >> shift) & 0xff) - static_cast<int>((color >> shift) & 0xff);
        close = close && d <= tolerance && d >= -tolerance;
      }
      count += close ? 1 : 0;
    }
  }
  return count;
}

TEST(OlderListWindowTest, ItemsDrawTheListsLook) {
  ui_window_test::SkinFolder skin;
  AddColors();
  const int font = ui::GlobalResources::GetFontCount();
  ui::GlobalResources::AddFont(L"Tahoma", 14, false, false, false);
  skin.Write(L"older_list.xml",
             L"<Window size=\"340,272\"><VBox bkcolor=\"ol_window\" padding=\"20,20,20,20\">"
             L"<VListBox name=\"list\" bkcolor=\"ol_window\" bordersize=\"1\""
             L" bordercolor=\"ol_border\" padding=\"1,1,1,1\" itemfont=\"" +
                 std::to_wstring(font) +
                 L"\" itemtextpadding=\"14,0,14,0\" itemaltbk=\"true\""
                 L" itembkcolor=\"ol_item\" itemhotbkcolor=\"ol_hot\""
                 L" itemselectedbkcolor=\"ol_selected\" itemdisabledbkcolor=\"ol_disabled\""
                 L" itemtextcolor=\"ol_text\" itemhottextcolor=\"ol_hot_text\""
                 L" itemselectedtextcolor=\"ol_sel_text\" itemdisabledtextcolor=\"ol_dis_text\">"
                 L"<ListLabelElement height=\"38\" text=\"Tessaly desktop client\"/>"
                 L"<ListContainerElement height=\"38\" text=\"Start-menu shortcuts\"/>"
                 L"<ListLabelElement height=\"38\" text=\"Desktop shortcut\"/>"
                 L"<ListContainerElement height=\"38\" text=\"Start with Windows\"/>"
                 L"<ListLabelElement height=\"38\" text=\"Browser protocol handler (required)\"/>"
                 L"<ListContainerElement height=\"38\" text=\"Uninstaller\"/>"
                 L"</VListBox></VBox></Window>");
  ui_window_test::WindowRecord record;
  ui_window_test::TestWindow* window = OpenWindow(L"older_list.xml", &record);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(ui_window_test::WaitForFirstPaint(window));
  auto* list = dynamic_cast<ui::ListBox*>(window->FindControl(std::wstring(L"list")));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetCount(), 6);
  for (int i = 0; i < 6; ++i) {
    auto* item = dynamic_cast<ui::IListItem*>(list->GetItemAt(i));
    ASSERT_NE(item, nullptr) << i;
    EXPECT_EQ(item->GetIndex(), i);
    EXPECT_EQ(item->GetOwner(), static_cast<ui::IListOwner*>(list));
  }
  // Selected, hot and disabled rows as a person would see them.
  ASSERT_TRUE(list->SelectItem(1));
  list->GetItemAt(2)->SetState(ui::kControlStateHot);
  list->GetItemAt(4)->SetEnabled(false);
  ::InvalidateRect(window->GetHWND(), nullptr, FALSE);
  ::UpdateWindow(window->GetHWND());
  PumpFor(100);
  EXPECT_TRUE(SaveScreenshot(window, L"older_list_box"));

  auto row = [&](int i) { return list->GetItemAt(i)->GetPos(); };
  auto background = [&](int i) { return PixelAt(window, row(i).right - 3, row(i).top + 3); };
  const struct {
    int item;
    DWORD background;
  } rows[] = {
      {0, kItemBk},      // normal, even row
      {1, kSelectedBk},  // selected container element
      {2, kHotBk},       // hot label
      {3, kWindowBk},    // normal odd row: alternate rows skip the item background
      {4, kDisabledBk},  // disabled label
      {5, kWindowBk},
  };
  for (const auto& r : rows)
    EXPECT_EQ(background(r.item), r.background) << r.item;
  // The texts are drawn in the record's colours: white on the selected row, the normal colour
  // on the others, never the other way round.
  EXPECT_GT(CountNear(window, row(1), 0xffffffff, 24), 20) << "selected text colour";
  EXPECT_GT(CountNear(window, row(0), 0xff33373d, 40), 20) << "normal text colour";
  EXPECT_GT(CountNear(window, row(3), 0xff33373d, 40), 20) << "container element text";
  EXPECT_GT(CountNear(window, row(2), 0xff1f5fb4, 40), 20) << "hot text colour";
  EXPECT_GT(CountNear(window, row(4), 0xffa8adb4, 16), 20) << "disabled text colour";
  EXPECT_EQ(CountNear(window, row(4), 0xff33373d, 40), 0) << "no normal text when disabled";

  ui_window_test::CloseNow(window->GetHWND(), &record);
  PumpFor(50);
}

}  // namespace
