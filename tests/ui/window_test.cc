// Real windows under a display: hit testing, sizes with the shadow, mouse routing, reflection,
// delayed deletion, closing with the fade-out, alpha repair of the off-screen bitmap, the
// skin-failure box and windows built from skins.
#include "ui/core/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ui/control/button.h"
#include "ui/control/checkbox.h"
#include "ui/control/label.h"
#include "ui/core/box.h"
#include "ui/core/child_box.h"
#include "ui/core/control.h"
#include "ui/core/multi_language.h"
#include "ui/core/window_impl_base.h"
#include "ui_window_test_util.h"

namespace {

using ui_window_test::Center;
using ui_window_test::CloseNow;
using ui_window_test::CountedControl;
using ui_window_test::EventLog;
using ui_window_test::OpenWindow;
using ui_window_test::PointParam;
using ui_window_test::PumpFor;
using ui_window_test::PumpUntil;
using ui_window_test::SkinFolder;
using ui_window_test::TestWindow;
using ui_window_test::WaitForFirstPaint;
using ui_window_test::WindowRecord;

// A plain window without a skin.
class PlainWindow : public ui::Window {
 public:
  // The class name under which this bare window is registered; no skin or root is involved.
  std::wstring GetWindowClassName() const override { return L"UiPlainTestClass"; }
};

// SetUp zeroes the static live count, which would otherwise carry over from earlier tests;
// TearDown pumps for 20 ms so that messages posted while windows closed are handled before the
// next test starts.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { CountedControl::live = 0; }
  void TearDown() override { PumpFor(20); }

  // Writes skin\|file| and opens it, |controls| making the elements the framework does not
  // know. Null when the window could not be made.
  TestWindow* OpenWithControls(const std::wstring& file, const std::wstring& xml,
                               WindowRecord* record,
                               std::function<ui::Control*(const std::wstring&)> controls) {
    // The factory is static, so it is cleared as soon as OpenWindow returns and cannot reach
    // windows opened by later tests.
    skins_.Write(file, xml);
    TestWindow::extra_controls = std::move(controls);
    TestWindow* window = OpenWindow(file, record);
    TestWindow::extra_controls = nullptr;
    return window;
  }

  // Points the global resource path at a temp folder for the test and restores the old path when
  // the fixture is destroyed.
  SkinFolder skins_;
};

TEST_F(WindowTest, SizesCarryTheShadow) {
  PlainWindow window;
  ASSERT_NE(window.Create(nullptr, L"plain", WS_POPUP, 0, true, RECT{10, 10, 60, 60}), nullptr);
  // The shadow adds 14 px on each side: a minimum height of 300 is reported as 328 with the shadow
  // and 300 without, and a zero width stays zero.
  window.SetMinInfo(0, 300);
  EXPECT_EQ(window.GetMinInfo(true).cx, 0);
  EXPECT_EQ(window.GetMinInfo(true).cy, 328);
  EXPECT_EQ(window.GetMinInfo(false).cy, 300);
  window.SetMaxInfo(500, 0);
  EXPECT_EQ(window.GetMaxInfo(true).cx, 528);
  EXPECT_EQ(window.GetMaxInfo(true).cy, 0);

  // With a handle and no root the window takes the initial size at once.
  window.SetInitSize(400, 300);
  RECT rc = {};
  ::GetWindowRect(window.GetHWND(), &rc);
  // An initial size of 400 x 300 plus 28 px of shadow in each direction gives a 428 x 328 window.
  EXPECT_EQ(rc.right - rc.left, 428);
  EXPECT_EQ(rc.bottom - rc.top, 328);
  EXPECT_EQ(window.GetInitSize().cx, 400);

  // SetPos places the content rect; the window is larger by the shadow.
  window.SetPos(RECT{100, 100, 300, 250}, SWP_NOZORDER | SWP_NOACTIVATE);
  ::GetWindowRect(window.GetHWND(), &rc);
  // The content rect {100, 100, 300, 250} is grown by 14 px on every side: 86, 86, 314, 264.
  EXPECT_EQ(rc.left, 86);
  EXPECT_EQ(rc.top, 86);
  EXPECT_EQ(rc.right, 314);
  EXPECT_EQ(rc.bottom, 264);

  // Once the shadow is detached, a minimum set again is reported without the 28 px.
  window.SetShadowAttached(false);
  window.SetMinInfo(0, 300);
  EXPECT_EQ(window.GetMinInfo(true).cy, 300);
  ::DestroyWindow(window.GetHWND());
}

TEST_F(WindowTest, FixedRootGetsShadowBoxAndMinMaxInfo) {
  skins_.Write(L"fixed.xml",
               L"<Window size=\"300,200\" mininfo=\"200,100\" maxinfo=\"600,0\">"
               L"<VBox width=\"300\" height=\"200\"/></Window>");
  WindowRecord record;
  TestWindow* window = OpenWindow(L"fixed.xml", &record);
  ASSERT_NE(window, nullptr);
  HWND hwnd = window->GetHWND();
  ui::Box* shadow_box = window->GetShadow()->GetShadowBox();
  ASSERT_NE(shadow_box, nullptr);
  EXPECT_EQ(window->GetRoot(), shadow_box);
  // The 300 x 200 root is wrapped in a shadow box of 328 x 228, and the wrapped content gets a
  // corner radius of 3.
  EXPECT_EQ(shadow_box->GetFixedWidth(), 328);
  EXPECT_EQ(shadow_box->GetFixedHeight(), 228);
  EXPECT_EQ(shadow_box->GetItemAt(0)->GetBorderRound().cx, 3);
  RECT rc = {};
  ::GetWindowRect(hwnd, &rc);
  EXPECT_EQ(rc.right - rc.left, 328);

  MINMAXINFO info = {};
  ::SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  // The track sizes carry the shadow as well: 200 + 28 = 228, 100 + 28 = 128 and 600 + 28 = 628.
  EXPECT_EQ(info.ptMinTrackSize.x, 228);
  EXPECT_EQ(info.ptMinTrackSize.y, 128);
  EXPECT_EQ(info.ptMaxTrackSize.x, 628);
  CloseNow(hwnd, &record);
  EXPECT_EQ(record.destroyed, 1);
}

TEST_F(WindowTest, AutoSizedRootSizesTheWindowAtCreation) {
  skins_.Write(L"auto.xml",
               L"<Window><VBox width=\"auto\" height=\"auto\">"
               L"<Control width=\"50\" height=\"30\"/></VBox></Window>");
  WindowRecord record;
  TestWindow* window = OpenWindow(L"auto.xml", &record, 40, 40);
  ASSERT_NE(window, nullptr);
  RECT rc = {};
  ::GetWindowRect(window->GetHWND(), &rc);
  // The auto-sized box takes the 50 x 30 child; with the shadow the window is 78 x 58.
  EXPECT_EQ(rc.right - rc.left, 78);
  EXPECT_EQ(rc.bottom - rc.top, 58);
  CloseNow(window->GetHWND(), &record);
}

TEST_F(WindowTest, WindowAttributesApplyInDocumentOrder) {
  ui::MutiLanSupport::GetInstance()->ParseStringTable({L"STRID_UI_WINDOW_TEST = 窗口标题"});
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const int work_height = monitor.rcWork.bottom - monitor.rcWork.top;
  // Three quarters of the work area, which is larger than the half asked for by the heightpercent
  // that follows mininfo in the skin.
  const int min_height = work_height * 3 / 4;
  skins_.Write(L"attrs.xml",
               L"<Window size=\"300,200\" mininfo=\"100," + std::to_wstring(min_height) +
                   L"\" heightpercent=\"0.5\" "
               L"sizebox=\"1,2,3,4\" caption=\"5,6,7,8\" roundcorner=\"4,4\" maxinfo=\"800,x\" "
               L"custom_shadow=\"9,10,11\" textid=\"STRID_UI_WINDOW_TEST\" text=\"ignored\">"
               L"<VBox/></Window>");
  WindowRecord record;
  TestWindow* window = OpenWindow(L"attrs.xml", &record);
  ASSERT_NE(window, nullptr);
  HWND hwnd = window->GetHWND();
  // heightpercent came after mininfo: the minimum height wins over half the work area.
  EXPECT_EQ(window->GetInitSize().cx, 300);
  EXPECT_EQ(window->GetInitSize().cy, min_height);
  // The sizebox attribute is read as left, top, right, bottom.
  EXPECT_EQ(window->GetSizeBox().top, 2);
  EXPECT_EQ(window->GetSizeBox().bottom, 4);
  EXPECT_EQ(window->GetCaptionRect().left, 5);
  EXPECT_EQ(window->GetCaptionRect().bottom, 8);
  EXPECT_EQ(window->GetRoundCorner().cx, 4);
  EXPECT_EQ(window->GetMaxInfo().cx, 800);
  // An unreadable maxinfo height leaves 0 while the width of 800 is still applied.
  EXPECT_EQ(window->GetMaxInfo().cy, 0);  // not a number: 0, not set
  // Only three numbers were given for custom_shadow, so right is 11 and bottom stays 0.
  EXPECT_EQ(window->GetCustomShadowRect().right, 11);
  EXPECT_EQ(window->GetCustomShadowRect().bottom, 0);
  wchar_t title[64] = {};
  ::GetWindowTextW(hwnd, title, 64);
  // The textid string from the string table wins over the plain text attribute.
  EXPECT_STREQ(title, L"窗口标题");

  // The round corner becomes the window region at every size change.
  ::SetWindowPos(hwnd, nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // An empty region that GetWindowRgn fills in; a result other than ERROR shows that a window
  // region was set after the resize.
  HRGN region = ::CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(::GetWindowRgn(hwnd, region), ERROR);
  ::DeleteObject(region);
  CloseNow(hwnd, &record);
}

TEST_F(WindowTest, HitTestSizeBoxAndCaption) {
  skins_.Write(L"hit.xml",
               L"<Window size=\"300,200\" sizebox=\"4,4,4,4\" caption=\"0,0,0,34\">"
               L"<VBox><HBox height=\"34\"><Label name=\"title\" width=\"100\"/>"
               L"<Button name=\"btn\" width=\"50\" height=\"stretch\"/></HBox>"
               L"<Label name=\"low\" height=\"40\"/></VBox></Window>");
  WindowRecord record;
  TestWindow* window = OpenWindow(L"hit.xml", &record);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForFirstPaint(window));
  // The content is 300 x 200 inside a 14 px shadow band, so it spans x 14..314 and y 14..214; the
  // 4 px size box covers the outer 4 px of that, so 312 lies on the right edge. The 34 caption
  // rows run from y 14 to 48, the title label covers x 14..114 and the button x 114..164.
  struct Case {
    POINT pt;
    LRESULT code;
  } cases[] = {
      {{5, 5}, HTCLIENT},          // in the shadow band
      {{15, 15}, HTTOPLEFT},       // the size box starts at the content's corner
      {{100, 15}, HTTOP},          {{312, 15}, HTTOPRIGHT},
      {{15, 100}, HTLEFT},         {{312, 100}, HTRIGHT},
      {{15, 212}, HTBOTTOMLEFT},   {{100, 212}, HTBOTTOM},
      {{312, 212}, HTBOTTOMRIGHT}, {{320, 100}, HTCLIENT},
      {{50, 30}, HTCAPTION},       // the title label
      {{130, 30}, HTCLIENT},       // the button
      {{100, 60}, HTCLIENT},       // below the caption
  };
  // HitTest takes points in client coordinates of the whole window, shadow band included.
  for (const Case& c : cases)
    EXPECT_EQ(window->HitTest(c.pt), c.code) << c.pt.x << "," << c.pt.y;

  // The message itself takes screen coordinates.
  POINT screen = {50, 30};
  ::ClientToScreen(window->GetHWND(), &screen);
  // The same point converted to screen coordinates gives the same answer through WM_NCHITTEST.
  EXPECT_EQ(::SendMessageW(window->GetHWND(), WM_NCHITTEST, 0, PointParam(screen)), HTCAPTION);
  CloseNow(window->GetHWND(), &record);
}

TEST_F(WindowTest, HitTestOverNoControlIsClient) {
  skins_.Write(L"nohit.xml",
               L"<Window size=\"200,100\" caption=\"0,0,0,40\" shadowattached=\"false\">"
               L"<VBox mouse=\"false\"><Label name=\"t\" width=\"50\" height=\"40\"/></VBox>"
               L"</Window>");
  WindowRecord record;
  TestWindow* window = OpenWindow(L"nohit.xml", &record);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForFirstPaint(window));
  // Without the shadow the skin's root is used as it is, and its fixed width stays -1.
  EXPECT_EQ(window->GetRoot()->GetFixedWidth(), -1);  // no shadow box
  // (10, 10) lies on the label inside the caption rows; (150, 10) lies in the caption rows too but
  // over no control that takes the mouse, because the VBox has mouse="false", so it counts as
  // client.
  EXPECT_EQ(window->HitTest(POINT{10, 10}), HTCAPTION);
  EXPECT_EQ(window->HitTest(POINT{150, 10}), HTCLIENT);
  CloseNow(window->GetHWND(), &record);
}

// Three 100 px columns that fill the height: buttons a and b, then label c.
const wchar_t kTwoButtons[] =
    L"<Window size=\"300,100\"><HBox><Button name=\"a\" width=\"100\" height=\"stretch\"/>"
    L"<Button name=\"b\" width=\"100\" height=\"stretch\"/>"
    L"<Label name=\"c\" width=\"100\" height=\"stretch\"/></HBox></Window>";

TEST_F(WindowTest, HoverLeavesTheOldControlBeforeEnteringTheNew) {
  skins_.Write(L"two.xml", kTwoButtons);
  WindowRecord record;
  TestWindow* window = OpenWindow(L"two.xml", &record);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForFirstPaint(window));
  HWND hwnd = window->GetHWND();
  ui::Control* a = window->FindControl(L"a");
  ui::Control* b = window->FindControl(L"b");
  EventLog log;
  log.Watch(a);
  log.Watch(b);
  ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, PointParam(Center(a)));
  ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, PointParam(Center(b)));
  EXPECT_EQ(window->GetHoverControl(), b);
  // The old control gets its leave before the new one gets its enter, and each control's enter
  // comes before its first move.
  const std::vector<std::wstring> expected = {
      L"a:mouseenter", L"a:mousemove", L"a:mouseleave", L"b:mouseenter", L"b:mousemove"};
  EXPECT_EQ(log.entries, expected);
  CloseNow(hwnd, &record);
}

TEST_F(WindowTest, HeldButtonKeepsCaptureAndMouseMoves) {
  skins_.Write(L"two.xml", kTwoButtons);
  WindowRecord record;
  TestWindow* window = OpenWindow(L"two.xml", &record);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForFirstPaint(window));
  HWND hwnd = window->GetHWND();
  ui::Control* a = window->FindControl(L"a");
  ui::Control* b = window->FindControl(L"b");
  int clicks = 0;
  a->AttachClick([&clicks](ui::EventArgs*) {
    ++clicks;
    return true;
  });
  ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, PointParam(Center(a)));
  // The log starts after the first move, so the entries below leave out a's enter.
  EventLog log;
  log.Watch(a);
  log.Watch(b);
  ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(Center(a)));
  EXPECT_EQ(::GetCapture(), hwnd);
  // The press captures the mouse for the window and makes a the click control.
  EXPECT_EQ(window->GetClickControl(), a);
  ::SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, PointParam(Center(b)));
  ::SendMessageW(hwnd, WM_LBUTTONUP, 0, PointParam(Center(b)));
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(window->GetClickControl(), nullptr);
  // Released outside: no click.
  const std::vector<std::wstring> expected = {
      L"a:buttondown", L"a:mouseleave", L"b:mouseenter", L"a:mousemove", L"a:buttonup"};
  EXPECT_EQ(log.entries, expected);
  EXPECT_EQ(clicks, 0);

  ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(Center(a)));
  ::SendMessageW(hwnd, WM_LBUTTONUP, 0, PointParam(Center(a)));
  // A press and a release over the same control give exactly one click.
  EXPECT_EQ(clicks, 1);
  CloseNow(hwnd, &record);
}

TEST_F(WindowTest, FocusMovesWithClicksAndKillFocusClearsIt) {
  skins_.Write(L"two.xml", kTwoButtons);
  WindowRecord record;
  TestWindow* window = OpenWindow(L"two.xml", &record);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForFirstPaint(window));
  HWND hwnd = window->GetHWND();
  ui::Control* a = window->FindControl(L"a");
  ui::Control* b = window->FindControl(L"b");
  EventLog log;
  const std::vector<ui::EventType> focus_types = {
      ui::EventType::FocusIn, ui::EventType::FocusOut, ui::EventType::SetFocus,
      ui::EventType::KillFocus};
  log.Watch(a, focus_types);
  log.Watch(b, focus_types);
  // Each click moves focus, so a gains and then loses it before b gains it.
  for (ui::Control* target : {a, b}) {
    ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(Center(target)));
    ::SendMessageW(hwnd, WM_LBUTTONUP, 0, PointParam(Center(target)));
  }
  EXPECT_EQ(window->GetFocus(), b);
  EXPECT_TRUE(b->IsFocused());  // the raw focus events reach the default handling
  EXPECT_FALSE(a->IsFocused());
  window->KillFocus();
  EXPECT_EQ(window->GetFocus(), nullptr);
  EXPECT_FALSE(b->IsFocused());
  // Raw focus in/out (2, 3) never reach listeners; "setfocus"/"killfocus" do.
  const std::vector<std::wstring> expected = {
      L"a:setfocus", L"a:killfocus", L"b:setfocus", L"b:killfocus"};
  // KillFocus on the window produces b's killfocus entry.
  EXPECT_EQ(log.entries, expected);

  // Hidden or disabled controls are not focused.
  b->SetVisible(false);
  window->SetFocus(b);
  EXPECT_EQ(window->GetFocus(), nullptr);
  a->SetEnabled(false);
  window->SetFocus(a);
  EXPECT_EQ(window->GetFocus(), nullptr);
  CloseNow(hwnd, &record);
}

TEST_F(WindowTest, FadeInRunsOncePerRoot) {
  skins_.Write(L"fade.xml", L"<Window size=\"100,80\"><VBox/></Window>");
  WindowRecord record;
  TestWindow* window = OpenWindow(L"fade.xml", &record);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForFirstPaint(window));
  HWND hwnd = window->GetHWND();
  for (int i = 0; i < 3; ++i) {
    ::InvalidateRect(hwnd, nullptr, FALSE);
    ::SendMessageW(hwnd, WM_PAINT, 0, 0);
  }
  // Three further paints of the same root do not start the fade-in again.
  EXPECT_EQ(record.fade_ins, 1);
  // A new root counts as a fresh start, so its first paint fades in once more.
  window->AttachDialog(new ui::VBox());
  ASSERT_TRUE(WaitForFirstPaint(window));
  EXPECT_EQ(record.fade_ins, 2);
  CloseNow(hwnd, &record);
}

// Counts the paints of its own area.
class PaintCounter : public ui::Control {
 public:
  // Counts every call before doing the normal painting, so the test can see whether the tree was
  // painted again.
  void Paint(HDC dc, const RECT& paint) override {
    ++paints;
    ui::Control::Paint(dc, paint);
  }
  static inline int paints = 0;
};

TEST_F(WindowTest, FadeStepsPutTheFinishedImageUpAgain) {
  PaintCounter::paints = 0;
  WindowRecord record;
  TestWindow* window = OpenWithControls(
      L"fade_steps.xml",
      L"<Window size=\"100,80\"><VBox bkcolor=\"white\"><PaintCounter name=\"c\"/>"
      L"</VBox></Window>",
      &record, [](const std::wstring& name) -> ui::Control* {
        return name == L"PaintCounter" ? new PaintCounter() : nullptr;
      });
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForFirstPaint(window));
  // Waits until the fade-in has reached full alpha and then lets pending paints finish, so the
  // paint count below is stable.
  ASSERT_TRUE(PumpUntil([window] { return window->GetWindowAlpha() == 255; }, 2000));
  PumpFor(50);
  const int painted = PaintCounter::paints;
  ASSERT_GT(painted, 0);

  // Nothing changed in the tree: a new alpha needs no paint.
  window->SetWindowAlpha(128);
  PumpFor(50);
  EXPECT_EQ(window->GetWindowAlpha(), 128);
  EXPECT_EQ(PaintCounter::paints, painted);

  // A change waits to be painted: the step paints it.
  window->FindControl(L"c")->Invalidate();
  window->SetWindowAlpha(200);
  // The invalidated control must be painted before the new alpha is put on screen.
  EXPECT_TRUE(PumpUntil([painted] { return PaintCounter::paints > painted; }, 1000));
  EXPECT_EQ(window->GetWindowAlpha(), 200);
  CloseNow(window->GetHWND(), &record);
}

// Takes every key-down and mouse move.
class GreedyFilter : public ui::IUIMessageFilter {
 public:
  // Returns 7 for every message but marks only key-downs and mouse moves as handled.
  LRESULT HandleMessage(UINT message, WPARAM, LPARAM, bool& handled) override {
    if (message == WM_KEYDOWN || message == WM_MOUSEMOVE) {
      handled = true;
      ++taken;
    }
    return 7;
  }
  int taken = 0;
};

TEST_F(WindowTest, FiltersSeeMessagesFirstButNotTheHoverTracking) {
  skins_.Write(L"two.xml", kTwoButtons);
  WindowRecord record;
  TestWindow* window = OpenWindow(L"two.xml", &record);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForFirstPaint(window));
  HWND hwnd = window->GetHWND();
  ui::Control* a = window->FindControl(L"a");
  window->SetFocus(a);
  EventLog log;
  log.Watch(a, {ui::EventType::KeyDown, ui::EventType::MouseEnter});
  GreedyFilter filter;
  window->AddMessageFilter(&filter);
  // The filter's 7 becomes the message result, so the key-down never reaches the control.
  EXPECT_EQ(::SendMessageW(hwnd, WM_KEYDOWN, VK_SPACE, 0), 7);
  ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, PointParam(Center(a)));
  EXPECT_EQ(filter.taken, 2);
  // The filter took the move, yet the window still updated its hover control.
  EXPECT_EQ(window->GetHoverControl(), a);
  window->RemoveMessageFilter(&filter);
  ::SendMessageW(hwnd, WM_KEYDOWN, VK_SPACE, 0);
  // a got its enter from the filtered move, and a key-down only after the filter was removed.
  const std::vector<std::wstring> expected = {L"a:mouseenter", L"a:keydown"};
  EXPECT_EQ(log.entries, expected);
  EXPECT_EQ(window->GetKeyControl(), a);
  CloseNow(hwnd, &record);
}

TEST_F(WindowTest, ContextMenuAfterRightButtonReachesTheControl) {
  skins_.Write(L"menu.xml",
               L"<Window size=\"200,80\"><HBox><Label name=\"m\" menu=\"true\" width=\"100\" "
               L"height=\"stretch\"/><Label name=\"plain\" width=\"100\" height=\"stretch\"/>"
               L"</HBox></Window>");
  WindowRecord record;
  TestWindow* window = OpenWindow(L"menu.xml", &record);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForFirstPaint(window));
  HWND hwnd = window->GetHWND();
  ui::Control* m = window->FindControl(L"m");
  int menus = 0;
  m->AttachEvent(ui::EventType::Menu, [&menus](ui::EventArgs*) {
    ++menus;
    return true;
  });
  POINT pt = Center(m);
  ::SendMessageW(hwnd, WM_RBUTTONDOWN, MK_RBUTTON, PointParam(pt));
  // The right-button press makes m the click control and captures the mouse, just as a left press
  // does.
  EXPECT_EQ(window->GetClickControl(), m);
  EXPECT_EQ(::GetCapture(), hwnd);
  POINT screen = pt;
  ::ClientToScreen(hwnd, &screen);
  ::SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), PointParam(screen));
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(window->GetClickControl(), nullptr);
  EXPECT_EQ(::GetCapture(), nullptr);
  // The screen point sent with WM_CONTEXTMENU is stored back in client coordinates.
  EXPECT_EQ(window->GetLastMousePos().x, pt.x);
  // Without a button down first there is no control to tell.
  ::SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), PointParam(screen));
  EXPECT_EQ(menus, 1);
  CloseNow(hwnd, &record);
}

// A control that declares traits in its constructor, as controls that track their own drags or
// show their own context menu do.
class TraitControl : public ui::Control {
 public:
  // Sets the trait in the constructor, before the skin attaches the control to a window.
  explicit TraitControl(ui::ControlTrait trait) { SetTrait(trait); }
};

TEST_F(WindowTest, ControlTraitsDecideFocusLossAndContextMenu) {
  WindowRecord record;
  TestWindow* window = OpenWithControls(
      L"traits.xml",
      L"<Window size=\"300,100\"><HBox>"
      L"<Dragger name=\"drag\" width=\"100\" menu=\"true\"/>"
      L"<OwnMenu name=\"own\" width=\"100\" menu=\"true\"/>"
      L"<Control name=\"plain\" width=\"100\" menu=\"true\"/></HBox></Window>",
      &record, [](const std::wstring& name) -> ui::Control* {
        if (name == L"Dragger")
          return new TraitControl(ui::ControlTrait::kReleasesCaptureOnFocusLoss);
        if (name == L"OwnMenu")
          return new TraitControl(ui::ControlTrait::kOwnContextMenu);
        return nullptr;
      });
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForFirstPaint(window));
  HWND hwnd = window->GetHWND();
  struct Case {
    const wchar_t* name;
    bool press_ends_on_focus_loss;
    int menus;
  } cases[] = {{L"drag", true, 1}, {L"own", false, 0}, {L"plain", false, 1}};
  for (const Case& c : cases) {
    ui::Control* control = window->FindControl(c.name);
    ASSERT_NE(control, nullptr) << c.name;
    int ups = 0;
    int menus = 0;
    control->AttachEvent(ui::EventType::ButtonUp, [&ups](ui::EventArgs*) {
      ++ups;
      return true;
    });
    control->AttachEvent(ui::EventType::Menu, [&menus](ui::EventArgs*) {
      ++menus;
      return true;
    });
    const LPARAM at = PointParam(Center(control));
    ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(hwnd, WM_KILLFOCUS, 0, at);
    EXPECT_EQ(window->GetClickControl() == nullptr, c.press_ends_on_focus_loss) << c.name;
    EXPECT_EQ(ups, c.press_ends_on_focus_loss ? 1 : 0) << c.name;
    ::SendMessageW(hwnd, WM_LBUTTONUP, 0, at);

    POINT screen = Center(control);
    ::ClientToScreen(hwnd, &screen);
    ::SendMessageW(hwnd, WM_RBUTTONDOWN, MK_RBUTTON, at);
    ::SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), PointParam(screen));
    EXPECT_EQ(menus, c.menus) << c.name;
    // However the menu was handled, the right press leaves no click control and no capture behind.
    EXPECT_EQ(window->GetClickControl(), nullptr) << c.name;
    EXPECT_EQ(::GetCapture(), nullptr) << c.name;
  }
  CloseNow(hwnd, &record);
}

TEST_F(WindowTest, HoverShowsTheControlsTooltip) {
  skins_.Write(L"tip.xml",
               L"<Window size=\"200,80\"><HBox><Label name=\"t\" width=\"100\" height=\"stretch\" "
               L"tooltiptext=\"first&lt;n&gt;second\" text=\"hover me\"/></HBox></Window>");
  WindowRecord record;
  TestWindow* window = OpenWindow(L"tip.xml", &record);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForFirstPaint(window));
  HWND hwnd = window->GetHWND();
  ui::Control* t = window->FindControl(L"t");
  EventLog log;
  log.Watch(t, {ui::EventType::MouseHover});
  ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, PointParam(Center(t)));
  // A move alone creates no tooltip; it only appears on the hover message.
  EXPECT_EQ(window->GetTooltipWindow(), nullptr);
  ::SendMessageW(hwnd, WM_MOUSEHOVER, 0, PointParam(Center(t)));
  HWND tooltip = window->GetTooltipWindow();
  ASSERT_NE(tooltip, nullptr);
  wchar_t text[64] = {};
  TOOLINFOW info = {};
  info.cbSize = sizeof(info);
  info.hwnd = hwnd;
  // The tool is looked up by the window's own handle as its id, so its text can be read back.
  info.uId = reinterpret_cast<UINT_PTR>(hwnd);
  info.lpszText = text;
  ::SendMessageW(tooltip, TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&info));
  // The XML-escaped <n> in the attribute is shown as a line break in the tooltip.
  EXPECT_STREQ(text, L"first\r\nsecond");
  const std::vector<std::wstring> expected = {L"t:mousehover"};
  EXPECT_EQ(log.entries, expected);
  CloseNow(hwnd, &record);
}

// Records what a child window receives.
struct ReflectTarget {
  // Records each message in the range 0x2000..0x2FFF, which is where reflected messages land (the
  // original number plus 0x2000), and answers 42 so the test can see the result passed back.
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message >= 0x2000 && message < 0x3000) {
      messages.push_back(message);
      wparams.push_back(wparam);
      return 42;
    }
    return ::DefWindowProcW(hwnd, message, wparam, lparam);
  }
  static inline std::vector<UINT> messages;
  static inline std::vector<WPARAM> wparams;
};

TEST_F(WindowTest, ChildMessagesAreReflectedWithOffset) {
  skins_.Write(L"plain.xml", L"<Window size=\"100,100\"><VBox/></Window>");
  WindowRecord record;
  TestWindow* window = OpenWindow(L"plain.xml", &record);
  ASSERT_NE(window, nullptr);
  HWND hwnd = window->GetHWND();
  WNDCLASSW wc = {};
  wc.lpfnWndProc = &ReflectTarget::Proc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"UiReflectTarget";
  ::RegisterClassW(&wc);
  HWND target = ::CreateWindowExW(0, L"UiReflectTarget", L"", WS_POPUP, 0, 0, 10, 10, nullptr,
                                  nullptr, wc.hInstance, nullptr);
  ASSERT_NE(target, nullptr);
  ReflectTarget::messages.clear();
  ReflectTarget::wparams.clear();

  // A command whose lparam names a child window is reflected to that child, and the child's 42
  // comes back as the result.
  EXPECT_EQ(::SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(7, BN_CLICKED),
                           reinterpret_cast<LPARAM>(target)),
            42);
  NMHDR header = {};
  header.hwndFrom = target;
  header.idFrom = 7;
  header.code = NM_CLICK;
  EXPECT_EQ(::SendMessageW(hwnd, WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&header)), 42);
  // Nothing to reflect to: a menu command and an empty notification.
  ::SendMessageW(hwnd, WM_NOTIFY, 7, 0);
  ::SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(9, 0), 0);

  // The NM_CLICK header names target as its sender, so the notify is reflected to target as well;
  // the notify with a null lparam and the command with no child handle reach no window.
  const std::vector<UINT> expected = {WM_COMMAND + 0x2000, WM_NOTIFY + 0x2000};
  EXPECT_EQ(ReflectTarget::messages, expected);
  EXPECT_EQ(ReflectTarget::wparams[0], MAKEWPARAM(7, BN_CLICKED));
  ::DestroyWindow(target);
  CloseNow(hwnd, &record);
}

TEST_F(WindowTest, RemovedControlsWaitForTheCleanupMessage) {
  skins_.Write(L"counted.xml",
               L"<Window size=\"100,100\"><VBox name=\"box\"><Counted name=\"k1\"/>"
               L"<Counted name=\"k2\"/></VBox></Window>");
  WindowRecord record;
  TestWindow* window = OpenWindow(L"counted.xml", &record);
  ASSERT_NE(window, nullptr);
  HWND hwnd = window->GetHWND();
  // Pumps so that the skin has been loaded and both Counted controls exist.
  PumpFor(50);
  ASSERT_EQ(CountedControl::live, 2);
  auto* box = dynamic_cast<ui::Box*>(window->FindControl(L"box"));
  ASSERT_NE(box, nullptr);
  ui::Control* k1 = window->FindControl(L"k1");
  ASSERT_TRUE(box->Remove(k1));
  EXPECT_EQ(CountedControl::live, 2);  // detached, still alive
  ::SendMessageW(hwnd, ui::Window::kDelayedCleanupMessage, 0, 0);
  // Sending the cleanup message directly deletes the detached control and drops its name.
  EXPECT_EQ(CountedControl::live, 1);
  EXPECT_EQ(window->FindControl(L"k1"), nullptr);

  // Replacing the root keeps the old tree until the message arrives.
  auto* new_root = new ui::VBox();
  window->AttachDialog(new_root);
  EXPECT_EQ(CountedControl::live, 1);
  EXPECT_EQ(window->GetRoot(), new_root);
  // The cleanup message posted by AttachDialog deletes the old root's last Counted control.
  EXPECT_TRUE(PumpUntil([] { return CountedControl::live == 0; }));
  CloseNow(hwnd, &record);
}

TEST_F(WindowTest, CloseFadesOutAndPostsTheCodeAfter300Ms) {
  skins_.Write(L"close.xml", L"<Window size=\"100,80\"><VBox bkcolor=\"white\"/></Window>");
  WindowRecord record;
  TestWindow* window = OpenWindow(L"close.xml", &record);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForFirstPaint(window));
  // The fade-in has run its 250 ms.
  ASSERT_TRUE(PumpUntil([window] { return window->GetWindowAlpha() == 255; }, 2000));
  const DWORD start = ::GetTickCount();
  // Starts the fade-out; WM_CLOSE with code 1 is posted only after about 300 ms.
  window->Close(1);
  EXPECT_EQ(record.close_messages, 0);  // not at once
  ASSERT_TRUE(PumpUntil([&record] { return record.destroyed > 0; }, 3000));
  const DWORD elapsed = ::GetTickCount() - start;
  // 280 rather than 300 leaves room for the coarse resolution of GetTickCount.
  EXPECT_GE(elapsed, 280u);
  EXPECT_LT(elapsed, 2000u);
  EXPECT_EQ(record.close_code, 1u);
  // The alpha seen while WM_CLOSE is handled shows that the fade-out ran first.
  EXPECT_LT(record.alpha_at_close, 128);  // faded out before WM_CLOSE
}

TEST_F(WindowTest, AltF4ClosesAtOnce) {
  skins_.Write(L"close.xml", L"<Window size=\"100,80\"><VBox/></Window>");
  WindowRecord record;
  TestWindow* window = OpenWindow(L"close.xml", &record);
  ASSERT_NE(window, nullptr);
  const ui::Window* gone = window;
  ::SendMessageW(window->GetHWND(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(record.close_messages, 1);
  EXPECT_EQ(record.close_code, 0u);
  EXPECT_EQ(record.destroyed, 1);
  // The deleted window has left the window list.
  const std::vector<ui::Window*>& windows = ui::GlobalResources::GetWindowList();
  EXPECT_EQ(std::find(windows.begin(), windows.end(), gone), windows.end());
}

TEST_F(WindowTest, StandardCloseButtonClosesWithCodeOne) {
  skins_.Write(L"btn.xml",
               L"<Window size=\"200,80\"><HBox><Button name=\"closebtn\" width=\"40\" height=\"30\"/>"
               L"<Label name=\"closebtn2\"/></HBox></Window>");
  WindowRecord record;
  TestWindow* window = OpenWindow(L"btn.xml", &record);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForFirstPaint(window));
  HWND hwnd = window->GetHWND();
  // A button named closebtn is treated as the window's standard close button, so a click on it
  // closes the window with code 1.
  const POINT pt = Center(window->FindControl(L"closebtn"));
  ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(pt));
  ::SendMessageW(hwnd, WM_LBUTTONUP, 0, PointParam(pt));
  ASSERT_TRUE(PumpUntil([&record] { return record.destroyed > 0; }, 3000));
  EXPECT_EQ(record.close_code, 1u);
}

TEST_F(WindowTest, OrdinaryWindowCopiesTheBitmapToTheScreen) {
  ui::GlobalResources::AddTextColor(L"ui_window_test_red", L"#ffff0000");
  skins_.Write(L"plainpaint.xml",
               L"<Window size=\"100,80\"><VBox bkcolor=\"ui_window_test_red\"/></Window>");
  WindowRecord record;
  auto* window = new TestWindow(L"skin", L"plainpaint.xml", &record);
  // Passing false instead of true makes the window non-layered, as the checks below show.
  HWND hwnd = window->Create(nullptr, L"plain paint", WS_POPUP, 0, false, RECT{30, 30, 40, 40});
  ASSERT_NE(hwnd, nullptr);
  EXPECT_FALSE(window->IsLayeredWindow());
  EXPECT_EQ(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  ::UpdateWindow(hwnd);
  ASSERT_TRUE(WaitForFirstPaint(window));
  // The off-screen pixel is 0xAARRGGBB, so the low 24 bits give the red; GetPixel on the window DC
  // checks that it also reached the screen.
  EXPECT_EQ(window->GetOffscreenPixel(50, 40) & 0xFFFFFF, 0xFF0000u);
  HDC dc = ::GetDC(hwnd);
  EXPECT_EQ(::GetPixel(dc, 50, 40), RGB(255, 0, 0));
  ::ReleaseDC(hwnd, dc);
  CloseNow(hwnd, &record);
}

TEST_F(WindowTest, HugeSkinSizeIsBoundedByTheScreens) {
  // A mutated skin once asked for a 3.6 GB off-screen bitmap and never painted.
  const wchar_t* skins[] = {
      L"<Window size=\"30000,30000\" mininfo=\"30000,30000\"><Control bkcolor=\"red\"/>"
      L"</Window>",
      // An auto-sized root as large as its huge child.
      L"<Window><VBox width=\"auto\" height=\"auto\"><Control width=\"30000\" "
      L"height=\"30000\"/></VBox></Window>",
  };
  // Everything is bounded by the virtual screen that spans all monitors.
  const SIZE screens = {::GetSystemMetrics(SM_CXVIRTUALSCREEN),
                        ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  for (const wchar_t* skin : skins) {
    skins_.Write(L"huge.xml", skin);
    WindowRecord record;
    TestWindow* window = OpenWindow(L"huge.xml", &record);
    ASSERT_NE(window, nullptr) << skin;
    ASSERT_TRUE(WaitForFirstPaint(window)) << skin;
    EXPECT_LE(window->GetInitSize(false).cx, screens.cx) << skin;
    EXPECT_LE(window->GetInitSize(false).cy, screens.cy) << skin;
    EXPECT_LE(window->GetMinInfo(false).cx, screens.cx) << skin;
    const RECT corner = window->GetShadowCorner();
    // The off-screen bitmap may only be larger than the screens by the shadow corners.
    EXPECT_LE(window->GetOffscreenSize().cx, screens.cx + corner.left + corner.right) << skin;
    EXPECT_LE(window->GetOffscreenSize().cy, screens.cy + corner.top + corner.bottom) << skin;
    CloseNow(window->GetHWND(), &record);
  }
}

// Alpha of the off-screen pixel (x, y).
int AlphaAt(ui::Window* window, int x, int y) {
  ::GdiFlush();
  // Reads the top byte of the 0xAARRGGBB value; GdiFlush first lets pending GDI drawing reach the
  // bits.
  return static_cast<int>(window->GetOffscreenPixel(x, y) >> 24);
}

TEST_F(WindowTest, AlphaRepairWithShadowKeepsBandAndContentCorners) {
  skins_.Write(L"alpha.xml", L"<Window size=\"100,80\"><VBox/></Window>");
  WindowRecord record;
  TestWindow* window = OpenWindow(L"alpha.xml", &record);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForFirstPaint(window));
  // The 100 x 80 content plus 14 px of shadow per side gives 128 x 108.
  EXPECT_EQ(window->GetOffscreenSize().cx, 128);
  EXPECT_EQ(window->GetOffscreenSize().cy, 108);
  EXPECT_FALSE(window->IsLayeredPainting());
  const int band = SkinFolder::kShadowAlpha;
  EXPECT_NEAR(AlphaAt(window, 5, 50), band, 2);      // shadow band keeps its partial alpha
  EXPECT_NEAR(AlphaAt(window, 120, 100), band, 2);
  EXPECT_EQ(AlphaAt(window, 50, 50), 255);           // content made opaque
  EXPECT_EQ(AlphaAt(window, 14, 50), 255);
  // (14, 14) and (113, 93) are the first and last content pixels, 14 + 100 - 1 and 14 + 80 - 1;
  // they keep the painted alpha, while (112, 93) beside them is opaque.
  EXPECT_NEAR(AlphaAt(window, 14, 14), band, 2);     // content corners keep the painted alpha
  EXPECT_NEAR(AlphaAt(window, 113, 93), band, 2);
  EXPECT_EQ(AlphaAt(window, 112, 93), 255);
  CloseNow(window->GetHWND(), &record);
}

TEST_F(WindowTest, WindowPartlyOffScreenRepaintsFromItsClientEdge) {
  skins_.Write(L"edge.xml", L"<Window size=\"100,80\"><VBox/></Window>");
  WindowRecord record;
  TestWindow* window = OpenWindow(L"edge.xml", &record);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForFirstPaint(window));
  HWND hwnd = window->GetHWND();
  ::SetWindowPos(hwnd, nullptr, -50, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  PumpFor(50);
  struct Case {
    RECT invalid;
    bool repainted;
  } cases[] = {
      {{50, 0, 128, 108}, true},   // starts exactly at the screen edge: the whole width
      {{60, 0, 128, 108}, false},  // starts inside: only that part
  };
  for (const Case& c : cases) {
    ::GdiFlush();
    // The bitmap is stored bottom-up, 128 pixels of 4 bytes per row, so window row 40 is stored
    // row 108 - 1 - 40; byte 3 of the pixel is its alpha.
    BYTE* pixel = const_cast<BYTE*>(window->GetOffscreenBits()) +
                  (static_cast<size_t>(108 - 1 - 40) * 128 + 5) * 4;
    pixel[3] = 0x99;  // a stale value in the shadow band left of the screen edge
    ::ValidateRect(hwnd, nullptr);
    ::InvalidateRect(hwnd, &c.invalid, FALSE);
    ::SendMessageW(hwnd, WM_PAINT, 0, 0);
    ::GdiFlush();
    // Only an invalid area that starts exactly at the screen edge is widened to the whole width,
    // which repaints the band pixel at x 5.
    if (c.repainted)
      EXPECT_NEAR(AlphaAt(window, 5, 40), SkinFolder::kShadowAlpha, 2);
    else
      EXPECT_EQ(AlphaAt(window, 5, 40), 0x99);
  }
  CloseNow(hwnd, &record);
}

TEST_F(WindowTest, AlphaRepairWithoutShadowFollowsCustomShadow) {
  struct Case {
    const wchar_t* custom;
    int alpha_inside;
    int alpha_edge;
  } cases[] = {{L"0,0,0,0", 0, 0}, {L"10,10,10,10", 255, 0}};
  for (const Case& c : cases) {
    skins_.Write(L"custom.xml", std::wstring(L"<Window shadowattached=\"false\" size=\"100,80\" "
                                             L"custom_shadow=\"") +
                                    c.custom + L"\"><VBox/></Window>");
    WindowRecord record;
    TestWindow* window = OpenWindow(L"custom.xml", &record);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitForFirstPaint(window));
    EXPECT_EQ(window->GetOffscreenSize().cx, 100);
    EXPECT_TRUE(window->IsLayeredPainting());
    EXPECT_EQ(AlphaAt(window, 50, 40), c.alpha_inside) << c.custom;
    EXPECT_EQ(AlphaAt(window, 5, 5), c.alpha_edge) << c.custom;
    EXPECT_EQ(AlphaAt(window, 10, 10), c.alpha_inside) << c.custom;
    CloseNow(window->GetHWND(), &record);
  }
}

// Sets *|param| (a std::atomic<bool>) when a child window shows the failure text.
BOOL CALLBACK FindFailureText(HWND child, LPARAM param) {
  wchar_t text[64] = {};
  ::GetWindowTextW(child, text, 64);
  // Any child window carrying exactly the failure text sets the flag.
  if (std::wstring(text) == L"加载资源文件失败")
    *reinterpret_cast<std::atomic<bool>*>(param) = true;
  return TRUE;
}

TEST_F(WindowTest, MissingSkinShowsTheFailureBoxAndDeletesTheWindow) {
  std::atomic<bool> stop{false};
  std::atomic<bool> seen_text{false};
  std::atomic<bool> closed_box{false};
  // The failure box is modal and would block Create, so a second thread looks for a standard
  // dialog (#32770) titled "ui", records whether it shows the failure text and dismisses it with
  // IDOK; it gives up after 10 seconds.
  std::thread watcher([&] {
    const DWORD start = ::GetTickCount();
    while (!stop && ::GetTickCount() - start < 10000) {
      HWND box = ::FindWindowW(L"#32770", L"ui");
      if (box != nullptr) {
        ::EnumChildWindows(box, &FindFailureText, reinterpret_cast<LPARAM>(&seen_text));
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        closed_box = true;
        return;
      }
      ::Sleep(20);
    }
  });
  WindowRecord record;
  auto* window = new TestWindow(L"skin", L"does_not_exist.xml", &record);
  // Fails because the skin file does not exist; the box is shown and dismissed before this call
  // returns.
  HWND hwnd = window->Create(nullptr, L"failing", WS_POPUP, 0, true, RECT{0, 0, 10, 10});
  stop = true;
  watcher.join();
  EXPECT_EQ(hwnd, nullptr);
  EXPECT_TRUE(closed_box);
  EXPECT_TRUE(seen_text);
  // A native window existed, so the object has deleted itself.
  EXPECT_FALSE(ui::Window::NoNativeWindowMade());
  EXPECT_EQ(record.destroyed, 1);
}

TEST_F(WindowTest, CreateFailingBeforeNcCreateLeavesTheObjectToTheCaller) {
  WindowRecord record;
  auto* window = new TestWindow(L"skin", L"never.xml", &record);
  // An invalid parent handle makes CreateWindowEx fail before any native window exists, so
  // ownership stays with the caller.
  HWND bogus_parent = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7FFF1234));
  HWND hwnd = window->Create(bogus_parent, L"orphan", WS_CHILD, 0, false, RECT{0, 0, 10, 10});
  EXPECT_EQ(hwnd, nullptr);
  ASSERT_TRUE(ui::Window::NoNativeWindowMade());
  EXPECT_EQ(record.destroyed, 0);
  delete window;
  EXPECT_EQ(record.destroyed, 1);
}

TEST_F(WindowTest, WindowFromSkinWithIncludeClassAndEvent) {
  skins_.Write(L"row.xml", L"<Window><Label name=\"row\" height=\"20\"/></Window>");
  skins_.Write(
      L"main.xml",
      L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      L"<Window size=\"300,200\" caption=\"0,0,0,30\">\n"
      L"  <Class name=\"big\" value=\"width=&quot;120&quot; height=&quot;40&quot;\"/>\n"
      L"  <VBox name=\"root\">\n"
      L"    <Label name=\"title\" class=\"big\" text=\"hello\"/>\n"
      L"    <Include source=\"skin/row.xml\" count=\"2\"/>\n"
      L"    <Label name=\"status\" text=\"idle\"/>\n"
      L"    <CheckBox name=\"check\" width=\"60\" height=\"20\">\n"
      L"      <Event type=\"select unselect\" receiver=\"title status\" "
      L"applyattribute=\"text=&quot;changed&quot;\"/>\n"
      L"    </CheckBox>\n"
      L"  </VBox>\n"
      L"</Window>\n");
  WindowRecord record;
  bool names_at_init = false;
  // InitWindow runs once the tree is built, the handle exists, the paint DC is set, the window is
  // listed globally and the root is already wrapped in the shadow box.
  TestWindow* window = OpenWindow(L"main.xml", &record, 20, 20, [&](TestWindow* w) {
    const std::vector<ui::Window*>& windows = ui::GlobalResources::GetWindowList();
    names_at_init = w->FindControl(L"check") != nullptr && ::IsWindow(w->GetHWND()) &&
                    w->GetPaintDC() != nullptr &&
                    std::find(windows.begin(), windows.end(), w) != windows.end() &&
                    w->GetRoot() == w->GetShadow()->GetShadowBox();
  });
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(names_at_init);
  ASSERT_TRUE(WaitForFirstPaint(window));
  auto* root = dynamic_cast<ui::Box*>(window->FindControl(L"root"));
  ASSERT_NE(root, nullptr);
  // Title, two rows from the counted Include, status and check give the five items.
  EXPECT_EQ(root->GetCount(), 5);
  auto* title = dynamic_cast<ui::LabelTemplate<ui::Control>*>(window->FindControl(L"title"));
  auto* status = dynamic_cast<ui::LabelTemplate<ui::Control>*>(window->FindControl(L"status"));
  ASSERT_NE(title, nullptr);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(title->GetFixedWidth(), 120);
  EXPECT_EQ(title->GetPos().right - title->GetPos().left, 120);
  // GetPos(false) gives coordinates without the shadow offset, so the title starts at 0.
  EXPECT_EQ(title->GetPos(false).left, 0);  // without the shadow
  EXPECT_EQ(window->GetCaptionRect().bottom, 30);

  auto* check = dynamic_cast<ui::CheckBoxTemplate<ui::Control>*>(window->FindControl(L"check"));
  ASSERT_NE(check, nullptr);
  // The Event element applies text="changed" to both receivers on select.
  check->SetSelected(true, true);
  EXPECT_EQ(title->GetText(), L"changed");
  EXPECT_EQ(status->GetText(), L"changed");
  status->SetText(L"idle");
  // The same Event covers unselect, so the reset status text is replaced again.
  check->SetSelected(false, true);
  EXPECT_EQ(status->GetText(), L"changed");
  CloseNow(window->GetHWND(), &record);
}

TEST_F(WindowTest, ChildBoxThatEmbedsItselfStopsNesting) {
  skins_.Write(L"loop.xml", L"<Window><ChildBox xmlfile=\"skin/loop.xml\"/></Window>");
  skins_.Write(L"host.xml",
               L"<Window size=\"100,100\"><VBox><ChildBox name=\"outer\" "
               L"xmlfile=\"skin/loop.xml\"/></VBox></Window>");
  WindowRecord record;
  TestWindow* window = OpenWindow(L"host.xml", &record);
  ASSERT_NE(window, nullptr);
  int depth = 0;
  ui::Box* box = dynamic_cast<ui::ChildBox*>(window->FindControl(L"outer"));
  // Each level is a ChildBox loading the same file; the depth counts how many levels were built
  // before nesting stopped.
  while (box != nullptr && box->GetCount() > 0) {
    ++depth;
    box = dynamic_cast<ui::ChildBox*>(box->GetItemAt(0));
  }
  EXPECT_EQ(depth, ui::ChildBox::kMaxNesting);
  CloseNow(window->GetHWND(), &record);
}

TEST_F(WindowTest, MaximisingDropsTheShadowAndRestoringBringsItBack) {
  skins_.Write(L"max.xml", L"<Window size=\"200,100\"><VBox name=\"content\"/></Window>");
  WindowRecord record;
  TestWindow* window = OpenWindow(L"max.xml", &record);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForFirstPaint(window));
  HWND hwnd = window->GetHWND();
  ui::Control* content = window->FindControl(L"content");
  ::SendMessageW(hwnd, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(200, 100));
  EXPECT_EQ(window->GetShadowCorner().left, 0);
  EXPECT_EQ(content->GetBorderRound().cx, 0);
  EXPECT_EQ(window->GetShadow()->GetShadowBox()->GetLayout()->GetPadding().top, 0);
  ::SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(228, 128));
  // Restoring brings back the 14 px corners and the radius of 3.
  EXPECT_EQ(window->GetShadowCorner().left, 14);
  EXPECT_EQ(content->GetBorderRound().cx, 3);
  CloseNow(hwnd, &record);
}

TEST_F(WindowTest, NameMapAndOptionGroups) {
  PlainWindow window;
  ASSERT_NE(window.Create(nullptr, L"plain", WS_POPUP, 0, true, RECT{0, 0, 50, 50}), nullptr);
  auto* root = new ui::VBox();
  auto* first = new ui::Control();
  first->SetName(L"same");
  auto* second = new ui::Control();
  second->SetName(L"same");
  root->Add(first);
  root->Add(second);
  ASSERT_TRUE(window.AttachDialog(root));
  // Both controls share the name, and the map keeps the one registered last.
  EXPECT_EQ(window.FindControl(L"same"), second);  // the last registered wins

  EXPECT_TRUE(window.AddOptionGroup(L"g", first));
  // Adding the same control to a group a second time fails.
  EXPECT_FALSE(window.AddOptionGroup(L"g", first));
  EXPECT_TRUE(window.AddOptionGroup(L"g", second));
  ASSERT_NE(window.GetOptionGroup(L"g"), nullptr);
  EXPECT_EQ(window.GetOptionGroup(L"g")->size(), 2u);
  window.RemoveOptionGroup(L"g", first);
  window.RemoveOptionGroup(L"g", second);
  // A group that loses its last member is removed.
  EXPECT_EQ(window.GetOptionGroup(L"g"), nullptr);

  // The test expects index 2 among the exact ui::Control matches to be second, and the found list
  // to start with first.
  EXPECT_EQ(window.FindSubControlByClass(root, typeid(ui::Control), 2), second);
  EXPECT_EQ(window.GetFoundControls()[0], first);

  root->Remove(first);  // deleting either erases the entry
  ::SendMessageW(window.GetHWND(), ui::Window::kDelayedCleanupMessage, 0, 0);
  // The name entry pointed at second, yet deleting first also removes it, so the lookup fails
  // though second is still in the tree.
  EXPECT_EQ(window.FindControl(L"same"), nullptr);
  ::DestroyWindow(window.GetHWND());
}

}  // namespace
