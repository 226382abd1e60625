// New-message notices: placement, sliding in, stacking and closing, clicks, the close delay.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "app/service/setting_service.h"
#include "app/window/fake_main_browser.h"
#include "app/window/notice_wnd.h"
#include "app/window/shell_test_util.h"
#include "app/window/windows_manager.h"
#include "ui/control/label.h"
#include "ui/control/rich_edit.h"

namespace {

using shell_test::PumpFor;
using shell_test::PumpUntil;

// Builds {"title": title, "options": {"body": body}}, the shape that ShowNotice reads.
Json::Value Notice(const char* title, const char* body) {
  Json::Value notice;
  notice["title"] = title;
  notice["options"]["body"] = body;
  return notice;
}

class NoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell_test::StartResources();
    shell_test::StartEngine();
    // Each test starts with a main browser present and no recorded scripts. bubbleSet "0" keeps
    // notices open past their delay, as the close-delay test shows.
    fake_main_browser::Reset();
    manager_ = WindowsManager::GetInstance();
    SettingService::GetInstance()->document["bubbleSet"] = "0";
  }
  void TearDown() override {
    // Handles are gathered first because destroying a notice takes it out of notices(). After the
    // pump the list must be empty.
    std::vector<HWND> open;
    for (const auto& entry : manager_->notices())
      open.push_back(entry.second->GetHWND());
    for (HWND hwnd : open)
      ::DestroyWindow(hwnd);
    PumpFor(30);
    EXPECT_TRUE(manager_->notices().empty());
  }

  // Opens a notice and waits until it has slid in; its handle.
  HWND Show(const char* id, int close_delay_ms = 5000) {
    // A notice has slid in once its right edge is inside the work area. The wait gives up after 5
    // s, and the extra pump lets the last move settle.
    manager_->ShowNotice(id, Notice("客户 王小明", "您好，我想咨询一下订单的配送时间。"),
                         close_delay_ms);
    // The newest notice is last in notices().
    HWND hwnd = manager_->notices().back().second->GetHWND();
    const RECT work = shell_test::WorkArea();
    EXPECT_TRUE(PumpUntil([&] { return shell_test::WindowRect(hwnd).right <= work.right; }, 5000));
    PumpFor(50);
    return hwnd;
  }

  static int Top(HWND hwnd) { return shell_test::WindowRect(hwnd).top; }

  // Waits for the moves of the notices to end.
  static void Settle() { PumpFor(700); }

  WindowsManager* manager_ = nullptr;
};

TEST_F(NoticeTest, SlidesInAtTheBottomRightAndStacksUpwards) {
  const RECT work = shell_test::WorkArea();
  manager_->ShowNotice("m0", Notice("t", "b"), 5000);
  HWND first = manager_->notices().back().second->GetHWND();
  // The notice is first placed with its left edge at least at work.right - 30, so nearly all of it
  // starts off-screen.
  EXPECT_GE(shell_test::WindowRect(first).left, work.right - 30) << "starts outside the work area";
  ASSERT_TRUE(PumpUntil([&] { return shell_test::WindowRect(first).right <= work.right; }, 5000));
  HWND second = Show("m1");
  HWND third = Show("m2");
  // Each newer notice stands 100 px above the one before.
  EXPECT_EQ(100, Top(first) - Top(second));
  EXPECT_EQ(100, Top(second) - Top(third));
  EXPECT_EQ(3u, manager_->notices().size());
}

// Closing the newest of three used to drop the middle notice onto the lowest.
TEST_F(NoticeTest, ClosingANoticeMovesDownOnlyTheOnesAboveIt) {
  HWND low = Show("a");
  HWND middle = Show("b");
  HWND high = Show("c");
  const int low_top = Top(low);
  const int middle_top = Top(middle);
  ::SendMessageW(high, WM_CLOSE, 0, 0);
  // Closing the highest notice leaves the lower two where they were. Settle waits out any move.
  Settle();
  EXPECT_EQ(low_top, Top(low));
  EXPECT_EQ(middle_top, Top(middle));
  EXPECT_EQ(2u, manager_->notices().size());

  // Closing the lowest moves the other down into its place; the lowest place never moves.
  ::SendMessageW(low, WM_CLOSE, 0, 0);
  Settle();
  // After the lowest closes, the remaining notice slides down into its place.
  EXPECT_EQ(low_top, Top(middle));
  EXPECT_EQ(1u, manager_->notices().size());
}

TEST_F(NoticeTest, FourthNoticePushesOutTheOldest) {
  HWND a = Show("a");
  HWND b = Show("b");
  HWND c = Show("c");
  const int a_top = Top(a);
  const int b_top = Top(b);
  const int c_top = Top(c);
  manager_->ShowNotice("d", Notice("t", "b"), 5000);
  HWND d = manager_->notices().back().second->GetHWND();
  // The fourth notice takes the next slot up, 100 px above the third, before the oldest leaves.
  EXPECT_EQ(c_top - 100, Top(d)) << "placed 400 px above the bottom";
  // The oldest then closes by itself, and each remaining notice moves down one slot, back to three
  // notices.
  ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(a); }));
  Settle();
  EXPECT_EQ(a_top, Top(b));
  EXPECT_EQ(b_top, Top(c));
  EXPECT_EQ(c_top, Top(d));
  EXPECT_EQ(3u, manager_->notices().size());
}

TEST_F(NoticeTest, ShowsTitleAndBodyAndTolerantOfMissingOnes) {
  HWND hwnd = Show("x");
  NoticeWnd* notice = manager_->notices().back().second;
  EXPECT_EQ(L"客户 王小明", dynamic_cast<ui::Label*>(notice->FindControl(L"title"))->GetText());
  EXPECT_EQ(L"您好，我想咨询一下订单的配送时间。",
            dynamic_cast<ui::RichEdit*>(notice->FindControl(L"content"))->GetText());
  // The manager also finds the notice as class "NoticeWnd" under its id.
  EXPECT_EQ(notice, manager_->GetWindow(L"NoticeWnd", L"x"));
  ::DestroyWindow(hwnd);

  Json::Value odd;
  // A title that is not a string and options that are not an object still give a notice, with an
  // empty title.
  odd["title"] = 5;
  odd["options"] = "not an object";
  manager_->ShowNotice("y", odd, 5000);
  notice = manager_->notices().back().second;
  EXPECT_EQ(L"", dynamic_cast<ui::Label*>(notice->FindControl(L"title"))->GetText());
  manager_->ShowNotice("z", Json::Value("not a document"), 5000);
  // A document that is not an object still gives a notice. The count of 2 is y and z, since x was
  // destroyed.
  EXPECT_EQ(2u, manager_->notices().size());
}

TEST_F(NoticeTest, ClickOpensTheConversationAndCloses) {
  // The notice id is passed into the script that the main browser runs when the notice is clicked.
  HWND hwnd = Show("rurl/conv/42");
  NoticeWnd* notice = manager_->notices().back().second;
  shell_test::PostClick(notice->FindControl(L"notify_msg"));
  ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(hwnd); }));
  ASSERT_EQ(1u, fake_main_browser::scripts.size());
  // Exactly one script is run, and the notice closes.
  EXPECT_EQ("window._nativeApi.notifyMessage('rurl/conv/42');", fake_main_browser::scripts[0].code);
}

TEST_F(NoticeTest, CallCentreNoticeOnlyShowsTheMainWindow) {
  ::ShowWindow(fake_main_browser::host, SW_MINIMIZE);
  // A callcenter/ id runs no script; the click restores the minimized host window and closes the
  // notice.
  HWND hwnd = Show("callcenter/7");
  shell_test::PostClick(manager_->notices().back().second->FindControl(L"notify_msg"));
  ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(hwnd); }));
  EXPECT_TRUE(fake_main_browser::scripts.empty());
  EXPECT_FALSE(::IsIconic(fake_main_browser::host));

  // Without its main window the notice stays open.
  fake_main_browser::host = nullptr;
  // With exists still true but host set to null, GetHostWindow returns null, so the click does
  // nothing and the notice stays open.
  hwnd = Show("callcenter/8");
  shell_test::PostClick(manager_->notices().back().second->FindControl(L"notify_msg"));
  PumpFor(500);
  EXPECT_TRUE(::IsWindow(hwnd));
}

TEST_F(NoticeTest, ClosesItselfAfterTheDelayOnlyWhenAsked) {
  // With bubbleSet "0", the 100 ms delay is ignored.
  HWND stays = Show("stays", 100);
  PumpFor(600);
  EXPECT_TRUE(::IsWindow(stays));
  SettingService::GetInstance()->document["bubbleSet"] = "1";
  // With bubbleSet "1", the notice closes itself about 200 ms after showing, so it is still live
  // right after Show returns.
  HWND goes = Show("goes", 200);
  EXPECT_TRUE(::IsWindow(goes));
  EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(goes); }, 2000));
}

TEST_F(NoticeTest, NoNoticeWhileQuitting) {
  // The quitting flag is cleared before the checks, so a failing assertion leaves it reset for
  // later tests. No notice must be made or registered while quitting.
  manager_->quitting = true;
  manager_->ShowNotice("late", Notice("t", "b"), 5000);
  manager_->quitting = false;
  EXPECT_TRUE(manager_->notices().empty());
  EXPECT_EQ(nullptr, manager_->GetWindow(L"NoticeWnd", L"late"));
}

TEST_F(NoticeTest, Screenshot) {
  Show("shot");
  // The extra pump lets the slid-in notice finish painting before the capture.
  PumpFor(300);
  EXPECT_FALSE(
      shell_test::SaveWindowScreenshot(L"notice", manager_->notices().back().second).empty());
}

}  // namespace
