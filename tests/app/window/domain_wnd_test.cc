// The domain window: the check request, its retries, which answers are accepted, the saved
// "domain_cof" and the restart, and what the window shows.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/app_test_util.h"
#include "app/utils/app_util.h"
#include "app/window/domain_check.h"
#include "app/window/domain_wnd.h"
#include "app/window/fake_main_browser.h"
#include "app/window/server_window_test_util.h"
#include "app/window/shell_test_util.h"
#include "app/window/windows_manager.h"
#include "base/file/file_util.h"
#include "ui/control/checkbox.h"
#include "ui/control/label.h"
#include "ui/control/rich_edit.h"

namespace {

using shell_test::PumpFor;
using shell_test::PumpUntil;
using server_window_test::Server;

// Accepted: ok with status 200 and a code that is absent or not a number (the result stays 200),
// or a code of 200, 28 or 51. Refused: code 404, a code too large for an int (result -1), HTTP 404
// whatever the body, and any failure of the library itself, whose status becomes the result.
TEST(DomainCheckTest, OnlyACompleteAnswerIsAccepted) {
  const struct {
    bool ok;
    int status;
    std::string body;
    int result;
    bool accepted;
  } cases[] = {
      {true, 200, "", 200, true},
      {true, 200, "not json", 200, true},
      {true, 200, "{\"code\":\"x\"}", 200, true},
      {true, 200, "{\"code\":200}", 200, true},
      {true, 200, "{\"code\":28}", 28, true},
      {true, 200, "{\"code\":51}", 51, true},
      {true, 200, "{\"code\":404}", 404, false},
      {true, 200, "{\"code\":1e300}", -1, false},
      {true, 200, "[51]", 200, true},
      {true, 404, "{\"code\":200}", 404, false},
      // The library's failure values are no answer of the server.
      {false, 28, "", 28, false},
      {false, 51, "", 51, false},
      {false, 0, "", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body + " " + std::to_string(c.status));
    const DomainCheckOutcome outcome = EvaluateDomainCheck(c.ok, c.status, c.body);
    EXPECT_EQ(c.result, outcome.result);
    EXPECT_EQ(c.accepted, outcome.accepted);
  }
}

TEST(DomainCheckTest, AddressAndRetryRule) {
  // The scheme follows the flag, the host is code.domain, and the code is sent again as the domain
  // query.
  EXPECT_EQ("https://acme.tessaly.example/api/dmcheck?domain=acme",
            BuildDomainCheckUrl(true, "acme", "tessaly.example"));
  EXPECT_EQ("http://a-1.r.example/api/dmcheck?domain=a-1",
            BuildDomainCheckUrl(false, "a-1", "r.example"));
  // Only status 0 is retried, and only while fewer than three attempts have been made. So (0, 2)
  // retries and (0, 3) stops, for at most four requests.
  EXPECT_TRUE(ShouldRetryDomainCheck(0, 0));
  EXPECT_TRUE(ShouldRetryDomainCheck(0, 2));
  EXPECT_FALSE(ShouldRetryDomainCheck(0, 3));
  EXPECT_FALSE(ShouldRetryDomainCheck(500, 0));
}

class DomainWndTest : public ::testing::Test {
 protected:
  // The domain, the restart flag and force_quit are reset so each test sees only its own changes.
  void SetUp() override {
    ASSERT_TRUE(server_window_test::StartServerConf(""));
    shell_test::StartResources();
    shell_test::StartEngine();
    fake_main_browser::Reset();
    WindowsManager::GetInstance()->force_quit = false;
    ServerConf::GetInstance()->set_restart_requested(false);
    ServerConf::GetInstance()->SetDomain("", false);
  }
  void TearDown() override {
    if (::IsWindow(hwnd_))
      ::DestroyWindow(hwnd_);
    PumpFor(30);
  }

  void Open(bool switching) {
    window_ = new DomainWnd(switching);
    hwnd_ = window_->Create(nullptr, L"CorvaneTessaly", WindowsManager::kShellWindowStyle, 0);
    ASSERT_NE(nullptr, hwnd_);
    window_->CenterWindow();
    ::ShowWindow(hwnd_, SW_SHOWNORMAL);
    PumpFor(100);
  }
  ui::Control* Find(const wchar_t* name) { return window_->FindControl(name); }
  ui::RichEdit* Edit() { return dynamic_cast<ui::RichEdit*>(Find(L"edit")); }
  std::wstring Tip() { return dynamic_cast<ui::Label*>(Find(L"tip"))->GetText(); }
  // The click is posted and handled during a later pump.
  void Submit(const std::wstring& code) {
    Edit()->SetText(code);
    shell_test::PostClick(Find(L"button_ok"));
  }
  std::wstring DomainConf() { return GetUserDataDir() + L"\\domain_cof"; }

  // A per-test user-data folder, so domain_cof starts absent.
  app_test::ScopedLocalAppData data_;
  DomainWnd* window_ = nullptr;
  HWND hwnd_ = nullptr;
};

TEST_F(DomainWndTest, AcceptedCodeSavesTheSiteAndRestarts) {
  Server().Add("/api/dmcheck", {200, "{\"code\":51}"});
  const size_t before = Server().RequestsTo("/api/dmcheck").size();
  Open(false);
  // The suffix label shows a dot and then the realm.
  EXPECT_EQ(L"." + velt::UTF8ToUTF16(server_window_test::Realm()),
            dynamic_cast<ui::Label*>(Find(L"postfix"))->GetText());
  EXPECT_EQ(L"请输入域名", dynamic_cast<ui::Label*>(Find(L"title"))->GetText());
  PumpFor(300);
  shell_test::SaveWindowScreenshot(L"domain_wnd", window_);
  // Blanks around the code are trimmed: the request goes out as domain=127.
  Submit(L"  127 ");
  // Success is seen as the main host window closing for the restart.
  ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(fake_main_browser::host); }, 10000));
  const auto requests = Server().RequestsTo("/api/dmcheck");
  ASSERT_EQ(before + 1, requests.size());
  EXPECT_EQ("POST", requests.back().method);
  EXPECT_EQ("/api/dmcheck?domain=127", requests.back().target);
  const std::string site = "http://127." + server_window_test::Realm();
  std::string saved;
  ASSERT_TRUE(velt::ReadWholeFile(DomainConf(), saved));
  EXPECT_EQ(site, saved);
  EXPECT_EQ(site, ServerConf::GetInstance()->domain());
  EXPECT_TRUE(ServerConf::GetInstance()->restart_requested());
  EXPECT_TRUE(WindowsManager::GetInstance()->force_quit);
}

TEST_F(DomainWndTest, RefusedCodeShowsTheErrorAndSavesNothing) {
  struct Case {
    test_util::Answer answer;
    std::wstring tip;
  };
  // The tip shows the body's code when the status is 200, and otherwise the HTTP status.
  const Case cases[] = {
      {{200, "{\"code\":404}"}, L"域名错误(404)，请核对后输入"},
      {{500, "{\"code\":200}"}, L"域名错误(500)，请核对后输入"},
  };
  Open(false);
  for (const Case& c : cases) {
    Server().Add("/api/dmcheck", c.answer);
    Submit(L"127");
    ASSERT_TRUE(PumpUntil([&] { return Find(L"tip")->IsVisible(); }, 10000));
    EXPECT_EQ(c.tip, Tip());
    // The button is enabled again once the check ends. Hiding the tip lets the next case wait for
    // it to reappear.
    ASSERT_TRUE(PumpUntil([&] { return Find(L"button_ok")->IsEnabled(); }, 2000));
    Find(L"tip")->SetVisible(false);
  }
  Find(L"tip")->SetVisible(true);
  PumpFor(100);
  shell_test::SaveWindowScreenshot(L"domain_wnd_refused", window_);
  EXPECT_FALSE(app_test::FileExists(DomainConf()));
  EXPECT_TRUE(::IsWindow(fake_main_browser::host));
  EXPECT_FALSE(ServerConf::GetInstance()->restart_requested());
}

TEST_F(DomainWndTest, ACodeThatIsNoHostLabelSendsNothing) {
  Open(false);
  const size_t before = Server().Requests().size();
  // A dot and slash, a blank, or non-ASCII letters are refused without a request: the tip shows
  // and the button stays enabled.
  for (const wchar_t* code : {L"evil.example/x?", L"a b", L"公司"}) {
    Find(L"tip")->SetVisible(false);
    Submit(code);
    ASSERT_TRUE(PumpUntil([&] { return Find(L"tip")->IsVisible(); }, 3000)) << code;
    EXPECT_TRUE(Find(L"button_ok")->IsEnabled());
  }
  // Blanks only: nothing at all.
  Find(L"tip")->SetVisible(false);
  // A code of blanks alone shows no tip and sends nothing.
  Submit(L"   ");
  PumpFor(300);
  EXPECT_FALSE(Find(L"tip")->IsVisible());
  EXPECT_EQ(before, Server().Requests().size());
}

TEST_F(DomainWndTest, NoAnswerIsTriedAgainAfterOneTwoAndThreeSeconds) {
  test_util::Answer drop;
  drop.drop = true;
  // Four unanswered requests: the first try and all three retries.
  Server().AddSequence("/api/dmcheck", {drop, drop, drop, drop});
  const size_t before = Server().RequestsTo("/api/dmcheck").size();
  Open(false);
  const DWORD start = ::GetTickCount();
  Submit(L"127");
  std::vector<DWORD> seen;
  bool disabled_while_checking = false;
  ASSERT_TRUE(PumpUntil(
      [&] {
        // Each new request is stamped with the tick at which a poll first saw it.
        const size_t count = Server().RequestsTo("/api/dmcheck").size() - before;
        while (seen.size() < count)
          seen.push_back(::GetTickCount() - start);
        // While the first request is pending, the OK button must be disabled.
        if (count == 1)
          disabled_while_checking = !Find(L"button_ok")->IsEnabled();
        return Find(L"tip")->IsVisible();
      },
      20000));
  ASSERT_EQ(4u, seen.size());
  EXPECT_TRUE(disabled_while_checking);
  // Each retry waits one second longer than the one before it (the margin is for polling).
  EXPECT_GE(seen[1] - seen[0], 750u);
  EXPECT_GE(seen[2] - seen[1], 1750u);
  EXPECT_GE(seen[3] - seen[2], 2750u);
  EXPECT_LT(seen[3] - seen[0], 9000u);
  // When no answer ever comes, the tip shows the result 0.
  EXPECT_EQ(L"域名错误(0)，请核对后输入", Tip());
  EXPECT_TRUE(Find(L"button_ok")->IsEnabled());
}

TEST_F(DomainWndTest, SwitchingShowsTheCurrentCodeAndScheme) {
  // The domain is set before the window is built, so the switching form shows the current code and
  // ticks HTTPS for the https scheme.
  ServerConf::GetInstance()->SetDomain("https://acme." + server_window_test::Realm(), false);
  Open(true);
  EXPECT_EQ(L"acme", Edit()->GetText());
  EXPECT_TRUE(dynamic_cast<ui::CheckBox*>(Find(L"useHttps"))->IsSelected());
  EXPECT_EQ(L"切换域名", dynamic_cast<ui::Label*>(Find(L"title"))->GetText());
  PumpFor(300);
  // The code set while the window was being built is drawn in its field.
  const RECT field = Edit()->GetPos();
  int dark = 0;
  // Counts pixels in the edit field whose three colour channels (bits 16 to 23, 8 to 15 and 0 to
  // 7) are all below 0x80. More than 20 means the code was drawn.
  for (int y = field.top; y < field.bottom; ++y) {
    for (int x = field.left; x < field.right; ++x) {
      const DWORD pixel = window_->GetOffscreenPixel(x, y);
      if (((pixel >> 16) & 0xFF) < 0x80 && ((pixel >> 8) & 0xFF) < 0x80 && (pixel & 0xFF) < 0x80)
        ++dark;
    }
  }
  EXPECT_GT(dark, 20);
  shell_test::SaveWindowScreenshot(L"domain_wnd_switching", window_);
}

}  // namespace
