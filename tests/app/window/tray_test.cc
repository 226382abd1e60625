// The tray icon (status icons, blinking, the shell's restart, mouse events) and its menu.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "app/service/setting_service.h"
#include "app/window/fake_main_browser.h"
#include "app/window/tray_chat_item.h"
#include "app/window/shell_test_util.h"
#include "app/window/tray_icon.h"
#include "app/window/tray_menu.h"
#include "app/window/windows_manager.h"
#include "ui/control/label.h"

namespace {

using shell_test::PumpFor;
using shell_test::PumpUntil;

// Records the mouse events the tray hands on.
class RecordingDelegate : public TrayIconDelegate {
 public:
  // Each override appends one fixed tag, so a test can compare the whole ordered list of mouse
  // events the tray passed on against an expected vector.
  void LeftClick() override { events.push_back("left"); }
  void LeftDoubleClick() override { events.push_back("leftdouble"); }
  void RightClick() override { events.push_back("right"); }
  void RightDoubleClick() override { events.push_back("rightdouble"); }
  // The delegate is static and shared by the whole suite, so SetUp clears this list before every
  // test and it holds only the current test's events.
  std::vector<std::string> events;
};

// All tests share the single TrayIcon instance set up once per suite, so status and blink state
// carry over from test to test; each test sets the status it needs before checking.
class TrayTest : public ::testing::Test {
 protected:
  // Resources and the engine start before Init, and both start at most once per process; Init is
  // handed the static delegate, which has to live as long as the suite does.
  static void SetUpTestSuite() {
    shell_test::StartResources();
    shell_test::StartEngine();
    TrayIcon::GetInstance()->Init(&delegate_);
  }
  // Removes the icon from the shell after the suite's last test.
  static void TearDownTestSuite() { TrayIcon::GetInstance()->Remove(); }
  void SetUp() override {
    // Resets the fake main browser and clears the recorded events, so no test sees state left by
    // another.
    fake_main_browser::Reset();
    delegate_.events.clear();
  }

  // Static because SetUpTestSuite runs before any fixture object exists, yet must already hand the
  // tray a delegate pointer.
  static RecordingDelegate delegate_;
};

RecordingDelegate TrayTest::delegate_;

TEST_F(TrayTest, StatusIconsComeFromTheExecutablesResources) {
  struct Case {
    int status;
    int frame;
    int resource;
  };
  // Each row maps a status and a blink frame to the expected resource id: with frame 1, statuses
  // 0, 2 and 4 give the same id, and an out-of-range status (5 or -1) gives 0.
  const Case cases[] = {{0, 0, 108}, {1, 0, 137}, {2, 0, 136}, {3, 0, 141}, {4, 0, 5},
                        {0, 1, 135}, {2, 1, 135}, {4, 1, 135}, {5, 0, 0},   {-1, 0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(c.resource, TrayIcon::IconResourceId(c.status, c.frame)) << c.status << c.frame;
}

TEST_F(TrayTest, StartsWithStatusThreeFrameZero) {
  TrayIcon* tray = TrayIcon::GetInstance();
  EXPECT_TRUE(::IsWindow(tray->window()));
  EXPECT_EQ(TrayIcon::kStartStatus, tray->status());
  // The shown key is status * 2 + frame, as the later tests check, so 6 means status 3 showing
  // frame 0.
  EXPECT_EQ(6, tray->shown_key());
}

TEST_F(TrayTest, BlinkAlternatesTheStatusIconAndStopLeavesIt) {
  TrayIcon* tray = TrayIcon::GetInstance();
  // Status 2 shown with SetIcon(0) gives key 4, so blinking has to alternate between 4 and 5.
  tray->set_status(2);
  tray->SetIcon(0);
  std::vector<int> keys;
  tray->StartBlink();
  const DWORD start = ::GetTickCount();
  // Records each distinct key as it changes, so five entries mean four changes; the 4000 ms limit
  // ends the wait if the timer never fires.
  PumpUntil([&] {
    if (keys.empty() || keys.back() != tray->shown_key())
      keys.push_back(tray->shown_key());
    return keys.size() >= 5;
  }, 4000);
  const DWORD elapsed = ::GetTickCount() - start;
  tray->StopBlink();
  ASSERT_GE(keys.size(), 5u);
  for (size_t i = 1; i < keys.size(); ++i)
    EXPECT_EQ(keys[i - 1] == 4 ? 5 : 4, keys[i]) << i;
  // The first key is recorded at once, so four changes span at least three blink periods; 3 * 290
  // leaves a margin below 3 * 300.
  EXPECT_GE(elapsed, 3 * 290u) << "one change every 300 ms";
  EXPECT_EQ(4, tray->shown_key()) << "stopping shows the status icon";
  // Waiting more than two periods shows that no timer still switches the icon after the stop.
  PumpFor(700);
  EXPECT_EQ(4, tray->shown_key()) << "and the timer is gone";
}

// The page reports every message read, which stops the blinking: the shell hears of the icon only
// when what it shows changes.
TEST_F(TrayTest, StopBlinkRedrawsOnlyWhatChanged) {
  TrayIcon* tray = TrayIcon::GetInstance();
  struct Case {
    const char* name;
    bool blink;       // blinking when stopped
    int new_status;   // set without a redraw before the stop; -1 keeps the status
    int updates;      // entries handed to the shell by the stop
  };
  const Case cases[] = {
      {"status icon shown, not blinking", false, -1, 0},
      {"stopped twice", false, -1, 0},
      {"status changed since the last redraw", false, 4, 1},
  };
  // The cases run in order on shared state: the first two find status 2 already shown, so a stop
  // changes nothing, and the third sets status 4 without a redraw, so exactly one update reaches
  // the shell.
  tray->set_status(2);
  tray->SetIcon(0);
  for (const Case& c : cases) {
    if (c.new_status >= 0)
      tray->set_status(c.new_status);
    // The difference in shell_updates around one StopBlink counts that call's updates alone.
    const int before = tray->shell_updates();
    tray->StopBlink();
    EXPECT_EQ(c.updates, tray->shell_updates() - before) << c.name;
    EXPECT_EQ(tray->status() * 2, tray->shown_key()) << c.name;
  }
  // Stopped while the blank frame shows: the status icon comes back and the timer is gone.
  tray->StartBlink();
  // Waits for frame 1, so the stop below has to switch the frame back.
  PumpUntil([&] { return tray->shown_key() == tray->status() * 2 + 1; }, 2000);
  ASSERT_EQ(tray->status() * 2 + 1, tray->shown_key());
  tray->StopBlink();
  EXPECT_EQ(tray->status() * 2, tray->shown_key());
  const int after = tray->shell_updates();
  PumpFor(400);
  // 400 ms is longer than one blink period, so an unchanged count shows the timer was killed.
  EXPECT_EQ(after, tray->shell_updates()) << "no blink after the stop";
}

TEST_F(TrayTest, ShellRestartAddsTheIconAgainWithTheCurrentStatus) {
  TrayIcon* tray = TrayIcon::GetInstance();
  // Status 1 is set without a redraw, so the re-added icon has to use the current status: key 2 is
  // 1 * 2 + 0.
  tray->set_status(1);
  // The shell has lost every icon when it says it was created again.
  NOTIFYICONDATAW gone = {};
  // The V3 size together with the hWnd and uID pair names the tray's own entry; deleting it makes
  // the shell lose the icon.
  gone.cbSize = NOTIFYICONDATAW_V3_SIZE;
  gone.hWnd = tray->window();
  gone.uID = TrayIcon::kIconId;
  ::Shell_NotifyIconW(NIM_DELETE, &gone);
  // SendMessageW runs the TaskbarCreated handler before it returns, so the shown key and the
  // elapsed time can be checked right after the call.
  const DWORD start = ::GetTickCount();
  ::SendMessageW(tray->window(), ::RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_EQ(2, tray->shown_key());
  EXPECT_LT(::GetTickCount() - start, 4000u) << "added at the first try";
  // The entry exists again: modifying it succeeds.
  NOTIFYICONDATAW entry = {};
  entry.cbSize = NOTIFYICONDATAW_V3_SIZE;
  entry.hWnd = tray->window();
  entry.uID = TrayIcon::kIconId;
  entry.uFlags = NIF_TIP;
  EXPECT_TRUE(::Shell_NotifyIconW(NIM_MODIFY, &entry));
}

TEST_F(TrayTest, MouseOnTheIconReachesTheDelegate) {
  HWND tray = TrayIcon::GetInstance()->window();
  // Only button-up events and double clicks are forwarded; WM_MOUSEMOVE and WM_LBUTTONDOWN must be
  // dropped, and the last message is ignored because its id 7 is not kIconId.
  const UINT messages[] = {WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONUP, WM_RBUTTONDBLCLK,
                           WM_MOUSEMOVE, WM_LBUTTONDOWN};
  for (UINT message : messages)
    ::SendMessageW(tray, TrayIcon::kCallbackMessage, TrayIcon::kIconId, message);
  ::SendMessageW(tray, TrayIcon::kCallbackMessage, 7, WM_LBUTTONUP);  // another icon
  EXPECT_EQ((std::vector<std::string>{"left", "leftdouble", "right", "rightdouble"}),
            delegate_.events);
}

// Counts OnQuit calls, so a test can check that the quit item fires it exactly once.
class QuitRecorder : public MainTrayMenuDelegate {
 public:
  void OnQuit() override { ++quits; }
  int quits = 0;
};

// The point lies 10 pixels above the bottom of the work area, where the menu cannot fit below it;
// the 300 ms pump lets the menu window be created and laid out before its controls are read.
ui::CMenuWnd* OpenMenu(MainTrayMenuDelegate* delegate, POINT* at) {
  const RECT work = shell_test::WorkArea();
  *at = POINT{work.right - 60, work.bottom - 10};
  ui::CMenuWnd* menu = ShowTrayMenu(delegate, at->x, at->y);
  PumpFor(300);
  return menu;
}

TEST_F(TrayTest, MenuOpensAboveTheCursorAndQuitReachesTheDelegate) {
  QuitRecorder quit;
  POINT at = {};
  ui::CMenuWnd* menu = OpenMenu(&quit, &at);
  ASSERT_NE(nullptr, menu);
  HWND hwnd = menu->GetHWND();
  const RECT rc = shell_test::WindowRect(hwnd);
  // A top at least 150 pixels above the point shows the menu opened upward.
  EXPECT_LE(rc.top, at.y - 150) << "above the point";
  EXPECT_FALSE(menu->FindControl(L"chat_helper")->IsVisible()) << "hidden until the login allows it";
  shell_test::PostClick(menu->FindControl(L"quit"));
  // The count is checked only once the menu window is gone, that is, after the click has been
  // handled.
  ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(hwnd); }));
  EXPECT_EQ(1, quit.quits);
}

TEST_F(TrayTest, ChatHelperItemFollowsTheAssistantsState) {
  // The availability flag and the chatHelperOpen setting are process-wide, so the test sets both
  // before opening the menu and turns availability off again at the end.
  tray_chat_item::SetAvailable(true);
  SettingService::GetInstance()->document["chatHelperOpen"] = false;
  QuitRecorder quit;
  POINT at = {};
  ui::CMenuWnd* menu = OpenMenu(&quit, &at);
  ASSERT_NE(nullptr, menu);
  EXPECT_TRUE(menu->FindControl(L"chat_helper")->IsVisible());
  // The label text is read from the setting each time the menu opens: the two menus below, one
  // with the setting false and one with it true, show different texts.
  EXPECT_EQ(L"关闭聊天助手",
            dynamic_cast<ui::Label*>(menu->FindControl(L"chat_helper_item"))->GetText());
  // A nonempty path means that both the capture and the PNG write succeeded.
  EXPECT_FALSE(shell_test::SaveWindowScreenshot(L"tray_menu", menu, 16).empty());
  ::DestroyWindow(menu->GetHWND());
  // The short pump lets the destruction messages run before the next menu opens.
  PumpFor(30);

  SettingService::GetInstance()->document["chatHelperOpen"] = true;
  menu = OpenMenu(&quit, &at);
  EXPECT_EQ(L"打开聊天助手",
            dynamic_cast<ui::Label*>(menu->FindControl(L"chat_helper_item"))->GetText());
  ::DestroyWindow(menu->GetHWND());
  // Turned off again, so that later tests find the item hidden, as the quit test expects.
  tray_chat_item::SetAvailable(false);
  PumpFor(30);
}

TEST_F(TrayTest, ShowWindowItemActivatesTheMainWindow) {
  ::ShowWindow(fake_main_browser::host, SW_MINIMIZE);
  POINT at = {};
  // WindowsManager is the delegate here, so the click goes through its real handler, which has to
  // restore the minimized fake main window.
  ui::CMenuWnd* menu = OpenMenu(WindowsManager::GetInstance(), &at);
  ASSERT_NE(nullptr, menu);
  HWND hwnd = menu->GetHWND();
  shell_test::PostClick(menu->FindControl(L"display_main"));
  ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(hwnd); }));
  EXPECT_FALSE(::IsIconic(fake_main_browser::host));
}

}  // namespace
