// Global hot keys, the text of a combination and the settings window's hot-key field.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <set>
#include <string>

#include "app/window/hot_key_control.h"
#include "app/window/hot_key_ctrl_wnd.h"
#include "app/window/hot_key_registry.h"
#include "app/window/hot_key_text.h"
#include "app/window/shell_test_util.h"
#include "ui/core/window_impl_base.h"

namespace {

using shell_test::PumpFor;
using shell_test::PumpUntil;

// A hidden popup window is enough as a RegisterHotKey target. Each test destroys its own window.
HWND MakePlainWindow() {
  return ::CreateWindowExW(0, L"STATIC", L"hot keys", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           ::GetModuleHandleW(nullptr), nullptr);
}

TEST(HotKeyTextTest, ModifiersInOrderThenTheKeyName) {
  struct Case {
    int code;
    const wchar_t* text;
  };
  // Each code holds modifier flags in the high byte (1 Shift, 2 Ctrl, 4 Alt, 8 extended) and the
  // virtual key in the low byte. The text is always Ctrl, Shift, Alt, whatever the bits. For
  // example, 0x0541 is 4|1 with 'A', and 0x0D41 is 8|4|1 with 'A', where the 8 is dropped.
  const Case cases[] = {
      {0x0541, L"Shift + Alt + A"},
      {0x0241, L"Ctrl + A"},
      {0x0741, L"Ctrl + Shift + Alt + A"},
      {0x0041, L"A"},
      {0x0600, L""},  // modifiers without a key
      {0, L""},
      {0x0D41, L"Shift + Alt + A"},  // the extended-key flag is not a modifier
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.text, HotKeyToText(c.code)) << std::hex << c.code;
  // 0x7B is the F12 key. Its name comes from the system, so only the "Ctrl + " prefix and a
  // non-empty rest are checked.
  const std::wstring f12 = HotKeyToText(0x027B);
  EXPECT_EQ(0u, f12.find(L"Ctrl + ")) << f12;
  EXPECT_GT(f12.size(), 7u) << "the key has a name";
}

TEST(HotKeyRegistryTest, CodeZeroRegistersNothingAndSucceeds) {
  const size_t before = HotKeyRegistry::Records().size();
  // A code whose low 16 bits are zero means "no hot key": Register reports success and adds no
  // record. The 0x10000 case shows that the bits above are ignored.
  EXPECT_TRUE(HotKeyRegistry::Register(nullptr, 0));
  EXPECT_TRUE(HotKeyRegistry::Register(nullptr, 0x10000));
  EXPECT_EQ(before, HotKeyRegistry::Records().size());
  // A real combination with a null window fails.
  EXPECT_FALSE(HotKeyRegistry::Register(nullptr, 0x0541)) << "no window";
}

// Registrations within one tick used to get one atom, so the second replaced the first.
TEST(HotKeyRegistryTest, KeysRegisteredAtOnceGetTheirOwnIdsAndBothFire) {
  HWND window = MakePlainWindow();
  ASSERT_TRUE(HotKeyRegistry::Register(window, 0x027B));  // Ctrl+F12
  ASSERT_TRUE(HotKeyRegistry::Register(window, 0x0541));  // Shift+Alt+A
  ASSERT_TRUE(HotKeyRegistry::Register(window, 0x0542));  // Shift+Alt+B
  std::set<int> ids;
  // Only this window's records count, since other tests may leave records for their own windows.
  for (const HotKeyRegistry::Record& record : HotKeyRegistry::Records()) {
    if (record.window == window)
      ids.insert(record.id);
  }
  EXPECT_EQ(3u, ids.size());
  // Each id still holds its own combination: unregistering one leaves the others taken.
  EXPECT_TRUE(::UnregisterHotKey(window, *ids.begin()));
  // Which id was freed is not known, so only "not both free" is required. The && skips the second
  // try when the first fails. The cleanup unregisters both fixed ids either way, which does
  // nothing for an id that never registered.
  EXPECT_FALSE(::RegisterHotKey(window, 0xB000, MOD_SHIFT | MOD_ALT, 'A') &&
               ::RegisterHotKey(window, 0xB001, MOD_SHIFT | MOD_ALT, 'B'))
      << "a later registration replaced an earlier one";
  ::UnregisterHotKey(window, 0xB000);
  ::UnregisterHotKey(window, 0xB001);
  // UnregisterAll releases the two ids still held by the registry.
  HotKeyRegistry::UnregisterAll(window);
  ::DestroyWindow(window);
}

TEST(HotKeyRegistryTest, TakenCombinationFailsAndRecordsNothing) {
  HWND window = MakePlainWindow();
  ASSERT_TRUE(HotKeyRegistry::Register(window, 0x0543));
  const size_t count = HotKeyRegistry::Records().size();
  // The system refuses the duplicate, and Records must not grow for the failed attempt.
  EXPECT_FALSE(HotKeyRegistry::Register(window, 0x0543));
  EXPECT_EQ(count, HotKeyRegistry::Records().size());
  HotKeyRegistry::UnregisterAll(window);
  ::DestroyWindow(window);
}

TEST(HotKeyRegistryTest, UnregisterAllLeavesOtherWindowsKeys) {
  HWND main = MakePlainWindow();
  HWND other = MakePlainWindow();
  ASSERT_TRUE(HotKeyRegistry::Register(main, 0x0544));
  ASSERT_TRUE(HotKeyRegistry::Register(main, 0x0545));
  ASSERT_TRUE(HotKeyRegistry::Register(other, 0x0546));
  EXPECT_TRUE(HotKeyRegistry::UnregisterAll(main));
  int main_records = 0;
  int other_records = 0;
  for (const HotKeyRegistry::Record& record : HotKeyRegistry::Records()) {
    // Each bool adds 1 when the record belongs to that window.
    main_records += record.window == main;
    other_records += record.window == other;
  }
  EXPECT_EQ(0, main_records);
  EXPECT_EQ(1, other_records);
  // The combinations are free again.
  EXPECT_TRUE(HotKeyRegistry::Register(main, 0x0544));
  HotKeyRegistry::UnregisterAll(main);
  HotKeyRegistry::UnregisterAll(other);
  ::DestroyWindow(main);
  ::DestroyWindow(other);
}

// A settings-like window holding one hot-key field.
class FieldWindow : public ui::WindowImplBase {
 public:
  std::wstring GetWindowClassName() const override { return L"HotKeyFieldTestWindow"; }
  std::wstring GetSkinFolder() override { return folder; }
  std::wstring GetSkinFile() override { return L"field.xml"; }
  // Only the skin's HotKey tag is built here, as a HotKeyControl.
  ui::Control* CreateControl(const std::wstring& name) override {
    return name == L"HotKey" ? new HotKeyControl() : nullptr;
  }
  // Counts the wheel messages that reach the window, so a test can see that the editor passed one
  // on.
  LRESULT OnMouseWheel(UINT, WPARAM, LPARAM, bool& handled) override {
    ++wheels;
    handled = true;
    return 0;
  }
  int wheels = 0;
  std::wstring folder;
};

class HotKeyFieldTest : public ::testing::Test {
 protected:
  // Writes a skin with two hot-key fields into a temporary folder. The window reads it from there
  // through GetSkinFolder, so folder must be set before Create.
  void SetUp() override {
    shell_test::StartResources();
    const std::wstring folder = temp_.path();
    ui_test::WriteBytes(folder + L"\\field.xml", ui_test::Utf8(LR"(<?xml version="1.0" encoding="UTF-8"?>
<Window size="360,120">
  <VBox bkcolor="bk_wnd_lightcolor" padding="24,24,24,24" childmargin="10">
    <HBox height="30" childmargin="12">
      <Label text="截图快捷键" width="90" height="30" font="1" normaltextcolor="dark2color" align="left" textpadding="0,7,0,0"/>
      <HotKey class="hotkey_field" name="hk_shot"/>
    </HBox>
    <HBox height="30" childmargin="12">
      <Label text="开发者工具" width="90" height="30" font="1" normaltextcolor="dark2color" align="left" textpadding="0,7,0,0"/>
      <HotKey class="hotkey_field" name="hk_dev"/>
    </HBox>
  </VBox>
</Window>)"));
    window_ = new FieldWindow();
    window_->folder = folder;
    ASSERT_NE(nullptr, window_->Create(nullptr, L"hot keys", WS_POPUP, 0, true,
                                       RECT{200, 200, 560, 320}));
    ::ShowWindow(window_->GetHWND(), SW_SHOW);
    // The cast yields null if hk_shot did not become a HotKeyControl. The ASSERT then stops the
    // test before any use.
    field_ = dynamic_cast<HotKeyControl*>(window_->FindControl(L"hk_shot"));
    ASSERT_NE(nullptr, field_);
    // Lets layout and painting run before tests read positions.
    PumpFor(100);
  }
  void TearDown() override {
    // A test may already have destroyed the window, so it is destroyed only while the handle is
    // live. The pump then lets the destruction messages run.
    if (::IsWindow(window_->GetHWND()))
      ::DestroyWindow(window_->GetHWND());
    PumpFor(50);
  }

  // Opens the editor as a click on the focused field does.
  HotKeyCtrlWnd* OpenEditor() {
    // The field is focused first and then clicked, as a user would do. The click is posted, so the
    // editor appears only after pumping.
    field_->SetFocus();
    shell_test::PostClick(field_);
    PumpUntil([&] { return field_->editor() != nullptr; });
    return field_->editor();
  }

  ui_test::TempDir temp_;
  FieldWindow* window_ = nullptr;
  HotKeyControl* field_ = nullptr;
};

TEST_F(HotKeyFieldTest, CodeWithoutKeyShowsNoneAndKeepsZero) {
  field_->SetHotKey(0x0541);
  EXPECT_EQ(0x0541, field_->GetHotKey());
  EXPECT_EQ(L"Shift + Alt + A", field_->GetText());
  // 0x0600 is Ctrl|Alt with no key. The field stores 0 and shows its "none" text rather than an
  // empty string.
  field_->SetHotKey(0x0600);
  EXPECT_EQ(0, field_->GetHotKey());
  EXPECT_EQ(L"无", field_->GetText());
}

TEST_F(HotKeyFieldTest, EditorTakesTheTypedCodeWhenItLosesTheFocus) {
  field_->SetHotKey(0x0541);
  HotKeyCtrlWnd* editor = OpenEditor();
  ASSERT_NE(nullptr, editor);
  HWND edit = editor->GetHWND();
  // The native hot-key control uses the same packed code as the field.
  EXPECT_EQ(0x0541, ::SendMessageW(edit, HKM_GETHOTKEY, 0, 0)) << "opens with the current code";
  // Over the field's text area, in screen coordinates.
  const RECT field_screen = shell_test::WindowRect(window_->GetHWND());
  const RECT edit_rc = shell_test::WindowRect(edit);
  // The field's client position is added to the window's screen left. The editor's left may sit up
  // to 3 px left of the field, and its right must stay within the field.
  const RECT pos = field_->GetPos();
  EXPECT_GE(edit_rc.left, field_screen.left + pos.left - 3);
  EXPECT_LE(edit_rc.right, field_screen.left + pos.right);
  ::SendMessageW(edit, HKM_SETHOTKEY, 0x0242, 0);  // Ctrl+B typed
  ::SendMessageW(edit, WM_KILLFOCUS, 0, 0);
  // Typing is played by HKM_SETHOTKEY, and losing the focus commits the code. The editor closes
  // asynchronously, so the test pumps until the field drops it.
  ASSERT_TRUE(PumpUntil([&] { return field_->editor() == nullptr; }));
  EXPECT_FALSE(::IsWindow(edit));
  EXPECT_EQ(0x0242, field_->GetHotKey());
  EXPECT_EQ(L"Ctrl + B", field_->GetText());
}

TEST_F(HotKeyFieldTest, WheelOverEditorClosesItKeepsTheCodeAndScrollsTheWindow) {
  field_->SetHotKey(0);
  HotKeyCtrlWnd* editor = OpenEditor();
  ASSERT_NE(nullptr, editor);
  HWND edit = editor->GetHWND();
  ::SendMessageW(edit, HKM_SETHOTKEY, 0x0543, 0);
  ::SendMessageW(edit, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  // A downward wheel over the editor commits the typed 0x0543, closes the editor, and passes the
  // wheel to the window exactly once.
  ASSERT_TRUE(PumpUntil([&] { return field_->editor() == nullptr; }));
  EXPECT_EQ(0x0543, field_->GetHotKey());
  EXPECT_EQ(1, window_->wheels);
}

TEST(HotKeyEditorTest, EditorRectIsTheTextAreaCentredOnTheFont) {
  // Field 200 x 30 at (100, 50), padding 8 left and right; font 16 high.
  const RECT rc = HotKeyCtrlWnd::EditorRect(RECT{100, 50, 300, 80}, RECT{8, 0, 8, 0}, 16);
  // Horizontally, left = 100 + 8 - 3 = 105 and right = 300 - 8 = 292. Vertically, the 16-high font
  // centred in 30 gives an offset of (30 - 16) / 2 = 7, so top = 57 - 3 = 54 and bottom = 57 + 16
  // + 2 = 75.
  EXPECT_EQ(105, rc.left);
  EXPECT_EQ(292, rc.right);
  EXPECT_EQ(50 + 7 - 3, rc.top);
  EXPECT_EQ(50 + 7 + 16 + 2, rc.bottom);
  // A font taller than the field keeps the field's height.
  const RECT tall = HotKeyCtrlWnd::EditorRect(RECT{0, 0, 100, 10}, RECT{0, 0, 0, 0}, 16);
  // With a 16 px font in a field 10 high, the rect is kept to the field's own top and bottom.
  EXPECT_EQ(0, tall.top);
  EXPECT_EQ(10, tall.bottom);
}

TEST_F(HotKeyFieldTest, Screenshot) {
  field_->SetHotKey(0x0541);
  // The second field shows Ctrl+F12, so both rows have text in the image.
  dynamic_cast<HotKeyControl*>(window_->FindControl(L"hk_dev"))->SetHotKey(0x027B);
  PumpFor(300);
  // A non-empty result is expected from saving the image.
  EXPECT_FALSE(shell_test::SaveWindowScreenshot(L"hot_key_field", window_).empty());
}

}  // namespace
