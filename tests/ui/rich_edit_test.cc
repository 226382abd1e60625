// The rich edit over the platform's windowless text engine, in a real window on the test display:
// typing (Chinese included), Return, Tab, number-only input, the single-line width limit, pasting,
// the prompt, read-only and password edits, driven by window messages.
#include <gtest/gtest.h>

#include <string>

#include "ui/control/rich_edit.h"
#include "ui/control/rich_edit_host.h"
#include "ui/control/scroll_bar.h"
#include "ui/core/global_resources.h"
#include "ui/utils/clipboard_text.h"
#include "ui_window_test_util.h"

namespace {

using ui_window_test::CloseNow;
using ui_window_test::OpenWindow;
using ui_window_test::PumpFor;
using ui_window_test::SaveOffscreenScreenshot;
using ui_window_test::SkinFolder;
using ui_window_test::TestWindow;
using ui_window_test::WaitForFirstPaint;
using ui_window_test::WindowRecord;
using ui_window_test::WinePath;

// Nine edits, one per behaviour under test. re_white and re_red must be registered before the skin
// loads, and the red prompt colour is what RedPixels looks for.
const wchar_t kSkin[] =
    L"<Window size=\"420,360\" shadowattached=\"false\">"
    L"<VBox bkcolor=\"re_white\">"
    L"<RichEdit name=\"multi\" height=\"60\" prompttext=\"Say something\" promptcolor=\"re_red\"/>"
    L"<RichEdit name=\"single\" height=\"30\" multiline=\"false\" wantreturnmsg=\"true\"/>"
    L"<RichEdit name=\"ctrl\" height=\"30\" wantreturnmsg=\"true\" returnmsgwantctrl=\"true\"/>"
    L"<RichEdit name=\"notab\" height=\"30\" wanttab=\"false\"/>"
    L"<RichEdit name=\"number\" height=\"30\" multiline=\"false\" number=\"true\"/>"
    L"<RichEdit name=\"numbermulti\" height=\"30\" number=\"true\"/>"
    L"<RichEdit name=\"readonly\" height=\"30\" readonly=\"true\" text=\"fixed\" "
    L"prompttext=\"never\" promptcolor=\"re_red\"/>"
    L"<RichEdit name=\"password\" height=\"30\" multiline=\"false\" password=\"true\"/>"
    L"<RichEdit name=\"scrolled\" height=\"50\" vscrollbar=\"true\" "
    L"vscrollbarstyle=\"autohidescroll=&quot;false&quot;\"/>"
    L"</VBox>"
    L"</Window>";

// Sets the thread's view of held keys (GetKeyState) for the keys the edit asks about.
class HeldKeys {
 public:
  // Saves the whole keyboard state, marks each listed key down with the high bit 0x80, and puts
  // the saved state back on destruction. Only this thread's GetKeyState view changes, not
  // GetAsyncKeyState.
  explicit HeldKeys(std::initializer_list<int> keys) {
    ::GetKeyboardState(saved_);
    BYTE state[256];
    ::GetKeyboardState(state);
    for (int key : keys)
      state[key] = 0x80;
    ::SetKeyboardState(state);
  }
  ~HeldKeys() { ::SetKeyboardState(saved_); }

 private:
  BYTE saved_[256] = {};
};

// Presses a key for real (GetAsyncKeyState sees it) for the scope's lifetime.
class PressedKey {
 public:
  // keybd_event injects real input, and the 30 ms pump lets it be processed. The destructor
  // releases the key, so a Ctrl press does not outlive the case that made it.
  explicit PressedKey(BYTE key) : key_(key) { ::keybd_event(key_, 0, 0, 0); PumpFor(30); }
  ~PressedKey() { ::keybd_event(key_, 0, KEYEVENTF_KEYUP, 0); PumpFor(30); }

 private:
  BYTE key_;
};

void SetClipboard(const std::wstring& text) {
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  // Room for the text and its terminating NUL. Once SetClipboardData accepts the block the system
  // owns it, so it is not freed here.
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  auto* data = static_cast<wchar_t*>(::GlobalLock(block));
  std::copy(text.begin(), text.end(), data);
  data[text.size()] = 0;
  ::GlobalUnlock(block);
  ::SetClipboardData(CF_UNICODETEXT, block);
  ::CloseClipboard();
}

// Reddish pixels (the prompt and text colour, antialiased) in the control's part of the window
// image, once the control is painted again.
int RedPixels(ui::Window* window, ui::Control* control) {
  // The control is repainted first, so the offscreen image reflects its current text or prompt.
  control->Invalidate();
  PumpFor(50);
  const RECT rc = control->GetPos();
  int count = 0;
  for (int y = rc.top; y < rc.bottom; ++y) {
    for (int x = rc.left; x < rc.right; ++x) {
      const DWORD pixel = window->GetOffscreenPixel(x, y);
      const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
      // Red above 0xC0 with green and blue below 0x80 counts antialiased red edges but rejects the
      // white background, whose green fails the test.
      if (r > 0xC0 && g < 0x80 && b < 0x80)
        ++count;
    }
  }
  return count;
}

class RichEditTest : public ::testing::Test {
 protected:
  // The colours are added before the skin is written and opened, since the skin refers to them by
  // name. The window must finish its first paint before controls are looked up.
  void SetUp() override {
    ui::GlobalResources::AddTextColor(L"re_white", L"#FFFFFFFF");
    ui::GlobalResources::AddTextColor(L"re_red", L"#FFFF0000");
    skins_.Write(L"edit.xml", kSkin);
    window_ = OpenWindow(L"edit.xml", &record_);
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(WaitForFirstPaint(window_));
    hwnd_ = window_->GetHWND();
    ::SetForegroundWindow(hwnd_);
    ::SetFocus(hwnd_);
  }
  // CloseNow uses the handle kept in SetUp, and the short pump lets the closing messages run
  // before the next test.
  void TearDown() override {
    CloseNow(hwnd_, &record_);
    PumpFor(20);
  }
  ui::RichEdit* Edit(const wchar_t* name) {
    // dynamic_cast yields null when the named control is missing or is not a RichEdit.
    auto* edit = dynamic_cast<ui::RichEdit*>(window_->FindControl(std::wstring(name)));
    EXPECT_NE(edit, nullptr) << "no edit " << name;
    return edit;
  }
  ui::RichEdit* Focus(const wchar_t* name) {
    ui::RichEdit* edit = Edit(name);
    // Focus goes through the window's own SetFocus, and a short pump lets the change settle before
    // keys are sent.
    window_->SetFocus(edit);
    PumpFor(10);
    return edit;
  }
  void Type(const std::wstring& text) {
    // Sends one WM_CHAR per UTF-16 unit, synchronously, with a repeat count of 1 in lParam.
    for (wchar_t ch : text)
      ::SendMessageW(hwnd_, WM_CHAR, ch, 1);
  }
  void KeyDown(WPARAM key) {
    ::SendMessageW(hwnd_, WM_KEYDOWN, key, 1);
    ::SendMessageW(hwnd_, WM_KEYUP, key, 0xC0000001);
  }
  // The leading :: selects the free function, which is passed the fixture's window.
  int RedPixels(ui::Control* control) { return ::RedPixels(window_, control); }

  SkinFolder skins_;
  WindowRecord record_;
  TestWindow* window_ = nullptr;
  HWND hwnd_ = nullptr;
};

TEST_F(RichEditTest, TypingAndSettingTextReachTheEngine) {
  ui::RichEdit* edit = Focus(L"multi");
  ASSERT_NE(edit->GetTextHost(), nullptr);
  int changes = 0;
  edit->AttachTextChange([&](ui::EventArgs*) { ++changes; return true; });
  Type(L"ab\x4E2D\x6587");  // "ab" and two Chinese characters
  EXPECT_EQ(edit->GetText(), L"ab\x4E2D\x6587");
  // At least one change per typed character.
  EXPECT_GE(changes, 4);
  edit->SetUTF8Text("\xE4\xBD\xA0\xE5\xA5\xBD");  // UTF-8 of two Chinese characters
  EXPECT_EQ(edit->GetText(), L"\x4F60\x597D");
  // SetUTF8Text and GetUTF8Text convert both ways, so the UTF-8 bytes come back unchanged.
  EXPECT_EQ(edit->GetUTF8Text(), "\xE4\xBD\xA0\xE5\xA5\xBD");
  EXPECT_EQ(Edit(L"readonly")->GetText(), L"fixed");
}

TEST_F(RichEditTest, ReturnRaisesTheEventInsteadOfALineBreak) {
  struct Case {
    const wchar_t* edit;
    bool ctrl;
    bool raises;
  };
  // single, with wantreturnmsg only, raises on a plain Return but not with Ctrl. ctrl, which also
  // has returnmsgwantctrl, raises only while Ctrl is held.
  const Case cases[] = {
      {L"single", false, true},
      {L"single", true, false},
      {L"ctrl", false, false},
      {L"ctrl", true, true},
  };
  int returns = 0;
  for (const wchar_t* name : {L"single", L"ctrl"})
    Edit(name)->AttachEvent(ui::EventType::Return, [&](ui::EventArgs*) { ++returns; return true; });
  for (const Case& c : cases) {
    SCOPED_TRACE(std::wstring(c.edit) + (c.ctrl ? L" with Ctrl" : L""));
    ui::RichEdit* edit = Focus(c.edit);
    edit->SetText(L"x");
    returns = 0;
    {
      // The pointer holds a PressedKey only in the Ctrl cases, and it releases Ctrl when the block
      // ends, after the Return has been sent.
      std::unique_ptr<PressedKey> ctrl(c.ctrl ? new PressedKey(VK_CONTROL) : nullptr);
      KeyDown(VK_RETURN);
    }
    EXPECT_EQ(returns, c.raises ? 1 : 0);
    if (c.raises) {
      // When the event is raised, the Return must not insert a line break.
      EXPECT_EQ(edit->GetText(), L"x");
    }
  }
}

TEST_F(RichEditTest, TabWithoutWantTabRaisesTab) {
  ui::RichEdit* edit = Focus(L"notab");
  int tabs = 0;
  edit->AttachEvent(ui::EventType::Tab, [&](ui::EventArgs*) { ++tabs; return true; });
  {
    // Holds Tab in the thread's key state while the tab character is sent.
    HeldKeys tab({VK_TAB});
    Type(L"\t");
  }
  EXPECT_EQ(tabs, 1);
  // With wanttab false, the tab raises one Tab event and inserts nothing; the multi edit below
  // inserts it.
  EXPECT_EQ(edit->GetText(), L"");
  ui::RichEdit* wants = Focus(L"multi");
  {
    HeldKeys tab({VK_TAB});
    Type(L"\t");
  }
  EXPECT_EQ(wants->GetText(), L"\t");
}

TEST_F(RichEditTest, NumberOnlyDropsEverythingButDigits) {
  ui::RichEdit* edit = Focus(L"number");
  // Letters are dropped and so is the backspace character. The result is 123, not 13, so \b is
  // filtered out instead of deleting the 2.
  Type(L"1a2\b3");
  EXPECT_EQ(edit->GetText(), L"123");
  SetClipboard(L"4b5");
  {
    HeldKeys ctrl({VK_CONTROL});
    // Ctrl+V with Ctrl in the key state: the pasted 4b5 loses its letter and appends 45.
    KeyDown('V');
  }
  EXPECT_EQ(edit->GetText(), L"12345");

  ui::RichEdit* multi = Focus(L"numbermulti");
  // The multi-line number edit filters the same way.
  Type(L"7x");
  EXPECT_EQ(multi->GetText(), L"7");
}

TEST_F(RichEditTest, SingleLineWidthLimitCountsWideCharactersTwice) {
  ui::RichEdit* edit = Focus(L"single");
  edit->SetText(std::wstring(32766, L'a'));
  // 32766 + 2 = 32768 passes the 32767 limit, so the character is refused.
  Type(L"\x4E2D");  // counts 2: refused at 32766
  EXPECT_EQ(edit->GetText().size(), 32766u);
  // b brings the width to 32767, and c would make it 32768.
  Type(L"bc");  // the first fits, the second not
  EXPECT_EQ(edit->GetText().size(), 32767u);
  EXPECT_EQ(edit->GetText().back(), L'b');

  // A paste that does not fit is cut where it would pass the limit.
  edit->SetText(std::wstring(32760, L'a'));
  // The caret goes to the end, leaving 7 units: xyz takes 3 and the two wide characters take 4, so
  // pq is cut.
  CHARRANGE end = {32760, 32760};
  edit->TxSendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end), nullptr);
  SetClipboard(L"xyz\x4E2D\x6587pq");
  {
    HeldKeys ctrl({VK_CONTROL});
    KeyDown('V');
  }
  EXPECT_EQ(edit->GetText().substr(32760), L"xyz\x4E2D\x6587");
}

TEST_F(RichEditTest, PromptShowsOnlyWhileEmpty) {
  ui::RichEdit* edit = Edit(L"multi");
  // The prompt is painted red while the edit is empty, even before it has focus.
  EXPECT_GT(RedPixels(edit), 20);
  Focus(L"multi");
  Type(L"x");
  PumpFor(20);
  // Any text hides the prompt.
  EXPECT_EQ(RedPixels(edit), 0);
  edit->SetText(L"");
  EXPECT_GT(RedPixels(edit), 20);
  // A read-only edit never shows its prompt, even when emptied.
  ui::RichEdit* fixed = Edit(L"readonly");
  fixed->SetText(L"");
  EXPECT_EQ(RedPixels(fixed), 0);
}

TEST_F(RichEditTest, ReadOnlyRefusesTypingAndSelectsAllOnDoubleClick) {
  ui::RichEdit* edit = Focus(L"readonly");
  Type(L"zz");
  EXPECT_EQ(edit->GetText(), L"fixed");
  // The double click lands 5 pixels inside the left edge, halfway down.
  const RECT rc = edit->GetPos();
  ::SendMessageW(hwnd_, WM_LBUTTONDBLCLK, MK_LBUTTON,
                 MAKELPARAM(rc.left + 5, (rc.top + rc.bottom) / 2));
  EXPECT_EQ(edit->GetSelText(), L"fixed");
}

TEST_F(RichEditTest, PasswordEditMasksItsCharacters) {
  ui::RichEdit* edit = Focus(L"password");
  TCHAR mask = 0;
  // The host reports '*' as the mask and the password bit as set, while GetText still returns the
  // plain text.
  edit->GetTextHost()->TxGetPasswordChar(&mask);
  EXPECT_EQ(mask, L'*');
  DWORD bits = 0;
  edit->GetTextHost()->TxGetPropertyBits(TXTBIT_USEPASSWORD, &bits);
  EXPECT_EQ(bits, static_cast<DWORD>(TXTBIT_USEPASSWORD));
  Type(L"secret");
  EXPECT_EQ(edit->GetText(), L"secret");
}

TEST_F(RichEditTest, LimitChangeReachesTheEngine) {
  ui::RichEdit* edit = Focus(L"multi");
  // The limit is changed after creation, so typing stops at five characters.
  edit->SetLimitText(5);
  Type(L"abcdefgh");
  EXPECT_EQ(edit->GetText(), L"abcde");
}

TEST_F(RichEditTest, LinkClickIsAnEventOfTheEdit) {
  ui::RichEdit* edit = Focus(L"multi");
  edit->SetText(L"see www.example.com now");
  std::wstring clicked;
  edit->AttachEvent(ui::EventType::LinkClick, [&](ui::EventArgs* event) {
    // The link text arrives as a std::wstring behind lparam and is copied into clicked.
    clicked = *reinterpret_cast<const std::wstring*>(event->lparam);
    return true;
  });
  // A synthetic EN_LINK notification: the range 4..19 covers the 15 characters after "see ".
  ENLINK link = {};
  link.nmhdr.code = EN_LINK;
  link.msg = WM_LBUTTONUP;
  link.chrg.cpMin = 4;
  link.chrg.cpMax = 19;
  edit->OnTxNotify(EN_LINK, &link);
  EXPECT_EQ(clicked, L"www.example.com");
  link.msg = WM_MOUSEMOVE;  // only a release is a click
  clicked.clear();
  edit->OnTxNotify(EN_LINK, &link);
  EXPECT_TRUE(clicked.empty());
}

TEST_F(RichEditTest, EngineScrollRangeDrivesTheBarAndTheBarScrollsTheEngine) {
  ui::RichEdit* edit = Edit(L"scrolled");
  ui::ScrollBar* bar = edit->GetVerticalScrollBar();
  ASSERT_NE(bar, nullptr);
  // An empty edit starts with no scroll range.
  EXPECT_EQ(bar->GetScrollRange(), 0);
  std::wstring text;
  for (int i = 0; i < 20; ++i)
    text += L"line " + std::to_wstring(i) + L"\r";
  edit->SetText(text);
  PumpFor(50);
  ASSERT_GT(bar->GetScrollRange(), 0);
  EXPECT_TRUE(bar->IsVisible());
  LRESULT first = -1;
  edit->SetScrollPos(SIZE{0, 0});
  edit->ScrollToTop();
  edit->TxSendMessage(EM_GETFIRSTVISIBLELINE, 0, 0, &first);
  EXPECT_EQ(first, 0);
  // Half the bar's range moves the engine's first visible line away from 0.
  edit->SetScrollPos(SIZE{0, bar->GetScrollRange() / 2});
  edit->TxSendMessage(EM_GETFIRSTVISIBLELINE, 0, 0, &first);
  EXPECT_GT(first, 0);
  // Emptied again, the engine takes the range back and the bar hides.
  edit->SetText(L"");
  PumpFor(50);
  EXPECT_EQ(bar->GetScrollRange(), 0);
  EXPECT_FALSE(bar->IsVisible());
}

// A single-line edit that scrolls sideways as the text grows, in a field narrower than a long
// text, like a company-code field.
const wchar_t kAutoScrollSkin[] =
    L"<Window size=\"260,60\" shadowattached=\"false\">"
    L"<VBox bkcolor=\"re_white\" padding=\"12,15,12,15\">"
    L"<RichEdit name=\"code\" width=\"stretch\" height=\"30\" multiline=\"false\" "
    L"autohscroll=\"true\" normaltextcolor=\"re_red\"/>"
    L"</VBox>"
    L"</Window>";

// "0123456789" repeated to |count| characters: a text whose visible part tells where it is.
std::wstring Digits(size_t count) {
  // Digits(12) gives 012345678901.
  std::wstring text;
  for (size_t i = 0; i < count; ++i)
    text += static_cast<wchar_t>(L'0' + i % 10);
  return text;
}

TEST(RichEditAutoScrollTest, TextSetBeforeOrAfterTheFirstLayoutIsInSight) {
  struct Case {
    const char* when;
    bool in_init;
    std::wstring text;
    bool fits;
  };
  // When in_init is set, the text is set in the callback given to OpenWindow, before the first
  // layout. Otherwise it is set after the first paint.
  const Case cases[] = {
      {"short text in InitWindow", true, L"acme", true},
      {"short text after the layout", false, L"acme", true},
      {"text longer than the field in InitWindow", true, Digits(75), false},
      {"text longer than the field after the layout", false, Digits(75), false},
  };
  ui::GlobalResources::AddTextColor(L"re_white", L"#FFFFFFFF");
  ui::GlobalResources::AddTextColor(L"re_red", L"#FFFF0000");
  SkinFolder skins;
  skins.Write(L"code.xml", kAutoScrollSkin);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    WindowRecord record;
    TestWindow* window = OpenWindow(L"code.xml", &record, 20, 20, [&c](TestWindow* w) {
      if (c.in_init)
        dynamic_cast<ui::RichEdit*>(w->FindControl(L"code"))->SetText(c.text);
    });
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitForFirstPaint(window));
    auto* edit = dynamic_cast<ui::RichEdit*>(window->FindControl(L"code"));
    ASSERT_NE(edit, nullptr);
    if (!c.in_init)
      edit->SetText(c.text);
    EXPECT_EQ(edit->GetText(), c.text);
    EXPECT_GT(RedPixels(window, edit), 20) << "no text in sight";
    // The caret, at the end of the text, is in the field; a text that fits starts at its left.
    const RECT field = edit->GetPos();
    POINTL start = {};
    POINTL end = {};
    // EM_POSFROMCHAR in the rich edit form: wParam points to a POINTL and lParam is the character
    // index. Index size() is the place after the last character, where the caret sits.
    edit->TxSendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&start), 0, nullptr);
    edit->TxSendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&end),
                        static_cast<LPARAM>(c.text.size()), nullptr);
    // The caret's x must lie within the field, which a text longer than the field meets only once
    // it has scrolled sideways.
    EXPECT_GE(end.x, field.left);
    EXPECT_LE(end.x, field.right);
    if (c.fits) {
      EXPECT_EQ(start.x, field.left) << "a text that fits is shown from its start";
    }
    // A screenshot is kept only for the long text set during setup.
    if (c.in_init && c.text.size() > 10)
      SaveOffscreenScreenshot(WinePath(TESSALY_SCREENSHOT_DIR), L"ui_rich_edit_autohscroll_init",
                              window);
    // Each case opens and closes its own window.
    const HWND hwnd = window->GetHWND();
    CloseNow(hwnd, &record);
    PumpFor(20);
  }
}

TEST(ClipboardTextTest, BlocksAreReadUpToTheirNulOrTheirEnd) {
  const wchar_t with_nul[] = L"ab\0cd";
  // Reading stops at the first NUL, whatever the block size.
  EXPECT_EQ(ui::WideTextOfBlock(with_nul, sizeof(with_nul)), L"ab");
  const wchar_t unterminated[3] = {L'x', L'y', L'z'};
  EXPECT_EQ(ui::WideTextOfBlock(unterminated, sizeof(unterminated)), L"xyz");
  // 5 bytes hold two whole wide characters and half of a third.
  EXPECT_EQ(ui::WideTextOfBlock(unterminated, 5), L"xy");  // half a character is not read
  const char ansi[4] = {'p', 'q', 'r', 's'};
  // An ANSI block without a NUL is read up to its byte size.
  EXPECT_EQ(ui::AnsiTextOfBlock(ansi, 2), "pq");
  // A null block reads as empty text.
  EXPECT_EQ(ui::WideTextOfBlock(nullptr, 10), L"");
}

TEST(RichEditWidthTest, WidthCountAndCut) {
  // Each ASCII character counts one unit and the wide one counts two, so 1 + 1 + 2 = 4; a tab also
  // counts 2.
  EXPECT_EQ(ui::RichEdit::WidthCount(L"ab\x4E2D"), 4);
  EXPECT_EQ(ui::RichEdit::WidthCount(L"\t"), 2);
  // CutToWidth keeps the longest prefix within the width. At 2 the wide character would make 3, at
  // 3 it fits, and at 0 nothing is kept.
  EXPECT_EQ(ui::RichEdit::CutToWidth(L"a\x4E2D" L"b", 2), L"a");
  EXPECT_EQ(ui::RichEdit::CutToWidth(L"a\x4E2D" L"b", 3), L"a\x4E2D");
  EXPECT_EQ(ui::RichEdit::CutToWidth(L"abc", 0), L"");
}

}  // namespace
