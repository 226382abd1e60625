// The update check, its reply table and the update window: the download with its progress, the
// flag file, the install face only after completion, the signed installer that starts and closes
// the client, the refused installer and the retry.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "app/app_test_util.h"
#include "app/utils/update_check_state.h"
#include "app/utils/app_util.h"
#include "app/utils/local_update.h"
#include "app/window/about_wnd.h"
#include "app/window/fake_main_browser.h"
#include "app/window/server_window_test_util.h"
#include "app/window/shell_test_util.h"
#include "app/window/update_check.h"
#include "app/window/update_wnd.h"
#include "app/window/windows_manager.h"
#include "base/file/file_util.h"
#include "ui/control/button.h"
#include "ui/control/label.h"
#include "ui/control/progress.h"
#include "ui/core/box.h"
#include "ui/core/image.h"

namespace {

using server_window_test::Server;
using shell_test::PumpFor;
using shell_test::PumpUntil;

// Only the first %d and the first %s are filled in: a second %d and a trailing lone % stay as they
// are, and an empty code leaves nothing after code=.
TEST(UpdateCheckTest, FillsTheFirstPlaceholdersOnly) {
  EXPECT_EQ("https://h/api/version/pc/check?version=24&code=acme",
            FillUpdateCheckAddress("https://h/api/version/pc/check?version=%d&code=%s", 24,
                                   "acme"));
  EXPECT_EQ("https://h/c?v=7&x=%d&p=100%", FillUpdateCheckAddress("https://h/c?v=%d&x=%d&p=100%",
                                                                  7, "acme"));
  EXPECT_EQ("https://h/c?code=&v=3", FillUpdateCheckAddress("https://h/c?code=%s&v=%d", 3, ""));
}

TEST(UpdateCheckTest, ReplyTable) {
  // A reply counts only when the request succeeded with status 200 and the body is a JSON object.
  // A missing code or version gives 0 or empty, and a numeric version such as 31 is read as "31".
  // A code or result of the wrong type, or an array or object nested inside result, makes the
  // whole reply unanswered, while a null member is accepted. In these rows newer() is true for
  // codes 2 and 9 and false for 0 and 1.
  const struct {
    bool ok;
    int status;
    std::string body;
    bool answered;
    int code;
    std::string version;
    bool newer;
  } cases[] = {
      {true, 200, R"({"code":9,"result":{"url":"u","version":"30","versionStr":"3.0"}})", true, 9,
       "30", true},
      {true, 200, R"({"code":2,"result":{"version":31}})", true, 2, "31", true},
      {true, 200, R"({"code":0})", true, 0, "", false},
      {true, 200, R"({"result":{"version":"5"}})", true, 0, "5", false},
      {true, 200, R"({"code":1,"result":{"version":"26"}})", true, 1, "26", false},
      {true, 200, R"({"code":"9"})", false, 0, "", false},
      {true, 200, R"({"code":9,"result":"x"})", false, 0, "", false},
      {true, 200, R"({"code":9,"result":{"url":{}}})", false, 0, "", false},
      {true, 200, R"({"code":9,"result":{"version":[1]}})", false, 0, "", false},
      {true, 200, R"({"code":9,"result":{"version":"30","notes":["a"]}})", false, 0, "", false},
      {true, 200, R"({"code":9,"result":{"version":"30","size":{"mb":3}}})", false, 0, "", false},
      {true, 200, R"({"code":9,"result":{"version":"30","size":3,"beta":null}})", true, 9, "30",
       true},
      {true, 200, R"([9])", false, 0, "", false},
      {true, 200, "not json", false, 0, "", false},
      {true, 500, R"({"code":9})", false, 0, "", false},
      {false, 0, "", false, 0, "", false},
  };
  for (const auto& c : cases) {
    // Names the body of the failing row in every expectation that follows.
    SCOPED_TRACE(c.body);
    const UpdateCheckResult result = ReadUpdateReply(c.ok, c.status, c.body);
    EXPECT_EQ(c.answered, result.answered);
    EXPECT_EQ(c.code, result.code);
    EXPECT_EQ(c.version, result.version);
    EXPECT_EQ(c.newer, result.newer());
  }
}

TEST(UpdateCheckTest, LeadingNumberOfTheOfferedVersion) {
  // Leading spaces and a sign are accepted and trailing text is ignored; a value outside the
  // 32-bit range, such as 2147483648 or a twenty-digit number, fails while -2147483648 fits, and
  // text without a digit fails.
  const struct {
    std::string text;
    bool ok;
    int value;
  } cases[] = {
      {"25", true, 25},        {"  25abc", true, 25},        {"-3", true, -3},
      {"+7", true, 7},         {"2147483647", true, 2147483647}, {"2147483648", false, 0},
      {"-2147483648", true, -2147483647 - 1}, {"abc", false, 0}, {"", false, 0},
      {"-", false, 0},         {"99999999999999999999", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int value = 0;
    EXPECT_EQ(c.ok, ParseLeadingInt32(c.text, &value));
    // The value is compared only on success, since a failed parse promises nothing about it.
    if (c.ok) {
      EXPECT_EQ(c.value, value);
    }
  }
}

// known stays 0 after a code 0 reply and is set from the first code 1 reply, then kept. The last
// call passes 30, yet 25 is still newer, so once known is set (24) the comparison is against it;
// offered then receives 25.
TEST(UpdateCheckTest, AutomaticOfferOpensOnlyForANewerVersion) {
  UpdateCheckResult result = ReadUpdateReply(true, 200, R"({"code":0,"result":{"version":"99"}})");
  int known = 0;
  int offered = 0;
  EXPECT_FALSE(IsNewerAutomaticOffer(result, 24, &known, &offered));
  EXPECT_EQ(0, known);  // a "nothing to do" reply does not set it
  result = ReadUpdateReply(true, 200, R"({"code":1,"result":{"version":"24"}})");
  EXPECT_FALSE(IsNewerAutomaticOffer(result, 24, &known, &offered));
  EXPECT_EQ(24, known);
  result = ReadUpdateReply(true, 200, R"({"code":1,"result":{"version":"x25"}})");
  EXPECT_FALSE(IsNewerAutomaticOffer(result, 24, &known, &offered));
  result = ReadUpdateReply(true, 200, R"({"code":1,"result":{"version":"25"}})");
  EXPECT_TRUE(IsNewerAutomaticOffer(result, 30, &known, &offered));
  EXPECT_EQ(25, offered);
  EXPECT_EQ(24, known);  // set once, kept
}

// The SHA-256 of the test signer's certificate that signed the probe installers.
std::string TestSignerSha256() {
  std::string text;
  velt::ReadWholeFile(shell_test::WinePath(TESSALY_PROBE_DIR) + L"signer.sha256", text);
  // Keeps only the first token, the digest before any space or line break, which SetUp requires to
  // be 64 characters long.
  return text.substr(0, text.find_first_of(" \r\n"));
}

std::string InstallerBytes() {
  // MZ followed by 200000 pattern bytes, so that at 150000 bytes per second the download takes
  // more than a second.
  std::string bytes = "MZ";
  for (int i = 0; i < 200000; ++i)
    bytes += static_cast<char>(i * 7 % 251);
  return bytes;
}

class UpdateWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The server config allows plain HTTP, pins the signer digest and points the check address at
    // the local server, keeping its %d and %s placeholders.
    const std::string base = "http://127.0.0.1:" + std::to_string(Server().port());
    const std::string signer = TestSignerSha256();
    ASSERT_EQ(64u, signer.size());
    ASSERT_TRUE(server_window_test::StartServerConf(
        "\"updateAllowHttp\":true,\"updateSignerSha256\":\"" + signer +
        "\",\"checkUpdateAddress\":\"" + base + "/api/version/pc/check?version=%d&code=%s\","));
    shell_test::StartResources();
    shell_test::StartEngine();
    // The lines below clear the process-wide quit and update flags that the signed-installer test
    // sets.
    fake_main_browser::Reset();
    WindowsManager::GetInstance()->force_quit = false;
    WindowsManager::GetInstance()->exit_requested = false;
    orbanel_util::ExecuteUpdate::GetInstance()->update_pending = false;
    installer_url_ = base + "/download/update.exe";
  }
  // Destroys any update window that is still open, so the next test's Window() finds none; the
  // pump lets the destruction finish.
  void TearDown() override {
    if (UpdateWnd* window = Window())
      ::DestroyWindow(window->GetHWND());
    PumpFor(30);
  }

  // Looks the update window up through WindowsManager; nullptr means none is open, which the tests
  // use to prove that nothing appeared.
  UpdateWnd* Window() {
    ui::WindowImplBase* window =
        WindowsManager::GetInstance()->GetWindow(L"UpdateWnd", L"UpdateWnd");
    return dynamic_cast<UpdateWnd*>(window);
  }
  bool Shown(const wchar_t* name) {
    UpdateWnd* window = Window();
    // False when no window is open, so it can be polled before the window exists.
    return window != nullptr && window->FindControl(name)->IsVisible();
  }
  void Click(const wchar_t* name) { shell_test::PostClick(Window()->FindControl(name)); }
  std::wstring Text(const wchar_t* name) {
    return dynamic_cast<ui::Label*>(Window()->FindControl(name))->GetText();
  }
  std::wstring Installer() { return GetUserFilePath(kUserFileUpdateInstaller); }
  std::wstring Flag() { return GetUserFilePath(kUserFileUpdateFlag); }
  // Runs the automatic check against |reply| and waits until it has been answered.
  void AutomaticCheck(const std::string& reply) {
    Server().Add("/api/version/pc/check", {200, reply});
    // Counting this path's requests before the call lets the wait end on this check's own request,
    // even after earlier checks; the extra 500 ms lets the reply be handled and any window open.
    const size_t before = Server().RequestsTo("/api/version/pc/check").size();
    CheckForUpdate(true);
    ASSERT_TRUE(PumpUntil(
        [&] { return Server().RequestsTo("/api/version/pc/check").size() > before; }, 10000));
    PumpFor(500);
  }

  app_test::ScopedLocalAppData data_;
  std::string installer_url_;
};

TEST_F(UpdateWndTest, AutomaticCheckOpensTheWindowOnlyForANewerVersion) {
  // With the known version reset to 0, the first code 1 reply sets it.
  UpdateCheckState::GetInstance()->version = 0;
  AutomaticCheck(R"({"code":1,"result":{"url":"x","version":"24","versionStr":"2.4"}})");
  EXPECT_EQ(nullptr, Window());
  const auto requests = Server().RequestsTo("/api/version/pc/check");
  EXPECT_EQ("GET", requests.back().method);
  // The check is a GET in which %d became 24 and %s became empty.
  EXPECT_EQ("/api/version/pc/check?version=24&code=", requests.back().target);
  EXPECT_EQ(24, UpdateCheckState::GetInstance()->version);

  // A newer offer that nests a member it does not know is unreadable: nothing opens.
  AutomaticCheck(R"({"code":1,"result":{"url":")" + installer_url_ +
                 R"(","version":"26","versionStr":"2.6","notes":["faster"]}})");
  EXPECT_EQ(nullptr, Window());

  // The offer of 25 is above the known 24 and has no unknown nested member, so the window opens on
  // the notice face without progress.
  AutomaticCheck(R"({"code":1,"result":{"url":" )" + installer_url_ +
                 R"( ","version":"25","versionStr":"2.5.0"}})");
  ASSERT_NE(nullptr, Window());
  EXPECT_TRUE(Shown(L"update_notice"));
  EXPECT_FALSE(Shown(L"download_progress"));
  EXPECT_EQ(L"2.5.0", Text(L"label_version"));  // the offer's text alone
  // Opened by the automatic check, the window is owned by the main browser's host; opened from the
  // about window, it has no owner.
  EXPECT_EQ(fake_main_browser::host, ::GetWindow(Window()->GetHWND(), GW_OWNER));
  PumpFor(300);
  shell_test::SaveWindowScreenshot(L"update_wnd_offer", Window());
}

TEST_F(UpdateWndTest, DownloadWritesTheInstallerAndFlagThenOffersTheInstall) {
  const std::string bytes = InstallerBytes();
  test_util::Answer slow{200, bytes, "application/octet-stream"};
  // The throttle keeps the download running long enough for the test to see the progress face
  // mid-download.
  slow.bytes_per_second = 150000;
  Server().Add("/download/update.exe", slow);
  // The url comes with surrounding spaces and a tab, and false opens the notice face, which waits
  // for the update button; the retry test passes true and its download starts without a click.
  OpenUpdateWindow(25, "2.5.0", "  " + installer_url_ + "\t", false);
  ASSERT_NE(nullptr, Window());
  PumpFor(200);
  Click(L"btn_update");
  // A nonempty position label marks the first progress report.
  ASSERT_TRUE(PumpUntil([&] { return !Text(L"label_pos").empty(); }, 10000));
  EXPECT_TRUE(Shown(L"download_progress"));
  EXPECT_FALSE(Shown(L"download_install"));
  const double value = dynamic_cast<ui::Progress*>(Window()->FindControl(L"progress_downlaod"))
                           ->GetValue();
  // A value between 1 and 99 shows a real mid-download value rather than an empty or a full bar.
  EXPECT_GE(value, 1);
  EXPECT_LE(value, 99);
  shell_test::SaveWindowScreenshot(L"update_wnd_download", Window());
  // A report of 100 % is no completion.
  Window()->ShowDownloadProgress(100);
  EXPECT_FALSE(Shown(L"download_install"));
  ASSERT_TRUE(PumpUntil([&] { return Shown(L"download_install"); }, 15000));
  EXPECT_EQ(installer_url_, Window()->url());  // kept trimmed
  std::string saved;
  ASSERT_TRUE(velt::ReadWholeFile(Installer(), saved));
  EXPECT_TRUE(saved == bytes);
  std::string flag;
  ASSERT_TRUE(velt::ReadWholeFile(Flag(), flag));
  // The flag file holds the offered version as decimal text.
  EXPECT_EQ("25", flag);
  PumpFor(200);
  shell_test::SaveWindowScreenshot(L"update_wnd_ready", Window());
}

TEST_F(UpdateWndTest, AnUnverifiedInstallerIsRefusedDeletedAndTheClientStays) {
  // An installer that starts with MZ but has no signature, together with a flag for 25, stands for
  // a finished download.
  ASSERT_TRUE(velt::WriteWholeFile(Installer(), "MZ unsigned") > 0);
  ASSERT_TRUE(WriteUpdateFlag(25));
  OpenUpdateWindow(25, "2.5.0", installer_url_, false);
  // Switches straight to the install face without any download.
  Window()->ShowDownloadDone();
  PumpFor(200);
  Click(L"btn_install");
  ASSERT_TRUE(PumpUntil([&] { return Shown(L"download_failed"); }, 5000));
  EXPECT_EQ(L"安装包校验失败，请重新下载", Text(L"label_fail"));
  EXPECT_FALSE(app_test::FileExists(Installer()));
  EXPECT_FALSE(app_test::FileExists(Flag()));
  EXPECT_TRUE(::IsWindow(fake_main_browser::host));
  EXPECT_FALSE(WindowsManager::GetInstance()->force_quit);
}

TEST_F(UpdateWndTest, ASignedInstallerStartsInUpdateModeAndTheClientCloses) {
  // The probe installer, signed by the pinned signer, writes its command line to this file.
  const std::wstring started = data_.root() + L"\\probe_started.txt";
  // The probe reads the output path from this variable; it is cleared at the end so that later
  // tests do not inherit it.
  ASSERT_TRUE(::SetEnvironmentVariableW(L"TESSALY_PROBE_FILE", started.c_str()));
  const std::wstring signed_probe = shell_test::WinePath(TESSALY_PROBE_DIR) + L"update_signed.exe";
  ASSERT_TRUE(::CopyFileW(signed_probe.c_str(), Installer().c_str(), FALSE));
  ASSERT_TRUE(WriteUpdateFlag(25));
  OpenUpdateWindow(25, "2.5.0", installer_url_, false);
  Window()->ShowDownloadDone();
  PumpFor(200);
  Click(L"btn_install");
  // The file appears only once the probe has run, which proves the installer was started.
  ASSERT_TRUE(PumpUntil([&] { return app_test::FileExists(started); }, 15000));
  ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(fake_main_browser::host); }, 5000))
      << "the main window is asked to close";
  std::string line;
  // The file can exist before its line is written, so the wait also requires content.
  ASSERT_TRUE(PumpUntil([&] { return velt::ReadWholeFile(started, line) && !line.empty(); }, 5000));
  // The probe's line has to begin with the update-mode argument.
  EXPECT_EQ(0u, line.find("started /tessaly-update=true")) << line;
  // Starting the installer sets the forced quit, the exit request and the pending update, which
  // SetUp clears for later tests.
  EXPECT_TRUE(WindowsManager::GetInstance()->force_quit);
  EXPECT_TRUE(WindowsManager::GetInstance()->exit_requested);
  EXPECT_TRUE(orbanel_util::ExecuteUpdate::GetInstance()->update_pending);
  // The started installer replaces the files; the client leaves them.
  EXPECT_TRUE(app_test::FileExists(Installer()));
  EXPECT_TRUE(app_test::FileExists(Flag()));
  ::SetEnvironmentVariableW(L"TESSALY_PROBE_FILE", nullptr);
}

TEST_F(UpdateWndTest, AFailedDownloadOffersARetry) {
  // The first download answer is a 404 and the second a small MZ body, so only the retry's fresh
  // request succeeds.
  Server().AddSequence("/download/update.exe",
                       {{404, "gone"}, {200, "MZ second try", "application/octet-stream"}});
  OpenUpdateWindow(26, "2.6.0", installer_url_, true);
  ASSERT_TRUE(PumpUntil([&] { return Shown(L"download_failed"); }, 10000));
  // The failure text begins with a fixed prefix that is followed by the error code.
  EXPECT_EQ(0u, Text(L"label_fail").find(L"下载失败，错误码： "));
  EXPECT_TRUE(Shown(L"btn_retry"));
  EXPECT_TRUE(Shown(L"btn_fail_cancel"));
  // A failed download writes no flag; the flag appears, holding 26, only once the retry completes.
  EXPECT_FALSE(app_test::FileExists(Flag()));
  PumpFor(200);
  shell_test::SaveWindowScreenshot(L"update_wnd_failed", Window());
  Click(L"btn_retry");
  ASSERT_TRUE(PumpUntil([&] { return Shown(L"download_install"); }, 10000));
  std::string flag;
  ASSERT_TRUE(velt::ReadWholeFile(Flag(), flag));
  EXPECT_EQ("26", flag);
}

TEST_F(UpdateWndTest, AnOpenWindowIsRaisedInsteadOfASecond) {
  OpenUpdateWindow(25, "2.5.0", installer_url_, false);
  UpdateWnd* first = Window();
  ASSERT_NE(nullptr, first);
  ::ShowWindow(first->GetHWND(), SW_MINIMIZE);
  PumpFor(100);
  // The second call, with another version and immediate start, reuses the first window: it is
  // restored from minimized and stays on the notice face.
  OpenUpdateWindow(26, "2.6.0", installer_url_, true);
  PumpFor(100);
  EXPECT_EQ(first, Window());
  EXPECT_FALSE(::IsIconic(first->GetHWND()));
  EXPECT_TRUE(Shown(L"update_notice"));
}

}  // namespace

namespace {

// Reuses the update fixture's server, config and cleanup; the about window is tracked by its
// handle, so TearDown destroys it only if it still exists and then runs the base cleanup.
class AboutWndTest : public UpdateWndTest {
 protected:
  void TearDown() override {
    if (::IsWindow(about_hwnd_))
      ::DestroyWindow(about_hwnd_);
    UpdateWndTest::TearDown();
  }
  void OpenAbout() {
    about_ = new AboutWnd();
    about_hwnd_ = about_->Create(nullptr, L"关于CorvaneTessaly", WindowsManager::kShellWindowStyle, 0);
    ASSERT_NE(nullptr, about_hwnd_);
    about_->CenterWindow();
    ::ShowWindow(about_hwnd_, SW_SHOWNORMAL);
  }
  bool AboutShown(const wchar_t* name) { return about_->FindControl(name)->IsVisible(); }
  bool CheckEnabled() { return about_->FindControl(L"btn_check")->IsEnabled(); }

  AboutWnd* about_ = nullptr;
  HWND about_hwnd_ = nullptr;
};

TEST_F(AboutWndTest, ManualCheckShowsEachOutcomeAndAllowsAnother) {
  const struct {
    test_util::Answer reply;
    bool newer;
    bool up_to_date;
    bool failed;
    const wchar_t* screenshot;
  } cases[] = {
      {{200, R"({"code":9,"result":{"url":"u","version":"30","versionStr":"3.0.1"}})"}, true,
       false, false, L"about_wnd_newer"},
      {{200, R"({"code":0})"}, false, true, false, L"about_wnd_latest"},
      {{500, R"({"code":0})"}, false, false, true, L"about_wnd_failed"},
      {{200, "not json"}, false, false, true, nullptr},
  };
  test_util::Answer slow{200, R"({"code":0})"};
  slow.delay_ms = 1500;
  // The about window checks as soon as it opens, and this reply waits 1500 ms, so the checking
  // face can be inspected before the check ends.
  Server().Add("/api/version/pc/check", slow);
  OpenAbout();
  PumpFor(300);
  // Checking: the animation shows and the button waits.
  EXPECT_TRUE(AboutShown(L"gif_load_panel"));
  EXPECT_FALSE(AboutShown(L"update_tip_panel"));
  EXPECT_FALSE(CheckEnabled());
  EXPECT_EQ(L"版本号 V0.0.0.0", dynamic_cast<ui::Button*>(about_->FindControl(L"version"))->GetText());
  // The animation: the picture of the program's own skin folder, as large as the picture, playing.
  auto* panel = dynamic_cast<ui::Box*>(about_->FindControl(L"gif_load_panel"));
  ASSERT_NE(nullptr, panel);
  // The panel holds three items, and the animation is the middle one, at index 1.
  ASSERT_EQ(3, panel->GetCount());
  ui::Control* loading = panel->GetItemAt(1);
  EXPECT_EQ(velt::GetCurrentModuleDirectory() + L"themes\\default\\about\\loading.gif",
            loading->GetBkImageString());
  // kSizeAuto on both sides lets the control take the picture's own size, which the width and
  // height checks confirm.
  EXPECT_EQ(ui::kSizeAuto, loading->GetFixedWidth());
  EXPECT_EQ(ui::kSizeAuto, loading->GetFixedHeight());
  const ui::Image& picture = loading->GetBkImageRecord();
  ASSERT_NE(nullptr, picture.image_info);
  // More than one frame shows that an animated picture was loaded.
  EXPECT_GT(picture.image_info->GetFrameCount(), 1);
  EXPECT_EQ(picture.image_info->width, loading->GetWidth());
  EXPECT_EQ(picture.image_info->height, loading->GetHeight());
  EXPECT_TRUE(picture.IsPlaying());
  shell_test::SaveWindowScreenshot(L"about_wnd_checking", about_);
  // Waits for the delayed first check to end before the cases start.
  ASSERT_TRUE(PumpUntil([&] { return CheckEnabled(); }, 10000));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply.body);
    test_util::Answer reply = c.reply;
    reply.delay_ms = 400;  // long enough to see the checking state
    Server().Add("/api/version/pc/check", reply);
    shell_test::PostClick(about_->FindControl(L"btn_check"));
    // The button first turns disabled, which shows that this click began a new check, and is
    // enabled again once the outcome shows.
    ASSERT_TRUE(PumpUntil([&] { return !CheckEnabled(); }, 3000));
    ASSERT_TRUE(PumpUntil([&] { return CheckEnabled(); }, 10000));
    // Each row shows exactly one outcome group: the new version with its link, up to date, or
    // failed; both a 500 and an unreadable body count as failures.
    EXPECT_FALSE(AboutShown(L"gif_load_panel"));
    EXPECT_TRUE(AboutShown(L"update_tip_panel"));
    EXPECT_EQ(c.newer, AboutShown(L"new_version"));
    EXPECT_EQ(c.newer, AboutShown(L"go_download"));
    EXPECT_EQ(c.up_to_date, AboutShown(L"old_version"));
    EXPECT_EQ(c.failed, AboutShown(L"check_failed"));
    if (c.newer) {
      // The label uses the offer's versionStr, 3.0.1, not its version 30.
      EXPECT_EQ(L"检测到新版本：V3.0.1",
                dynamic_cast<ui::Label*>(about_->FindControl(L"new_version"))->GetText());
    }
    // Only named rows get a screenshot, taken after a pump so that the face is drawn.
    if (c.screenshot != nullptr) {
      PumpFor(200);
      shell_test::SaveWindowScreenshot(c.screenshot, about_);
    }
  }
}

TEST_F(AboutWndTest, DownloadLinkOpensTheUpdateWindowDownloading) {
  Server().Add("/download/update.exe", {200, "MZ from about", "application/octet-stream"});
  // Code 2 with version 27 is an offer, so after its check on opening, the about window shows the
  // download link.
  Server().Add("/api/version/pc/check",
               {200, R"({"code":2,"result":{"url":")" + installer_url_ +
                         R"(","version":"27","versionStr":"2.7"}})"});
  OpenAbout();
  ASSERT_TRUE(PumpUntil([&] { return AboutShown(L"go_download"); }, 10000));
  PumpFor(100);
  shell_test::PostClick(about_->FindControl(L"go_download"));
  ASSERT_TRUE(PumpUntil([&] { return Shown(L"download_install"); }, 10000));
  // Opened from the about window, the update window starts downloading at once and has no owner.
  EXPECT_EQ(nullptr, ::GetWindow(Window()->GetHWND(), GW_OWNER));
  std::string flag;
  ASSERT_TRUE(velt::ReadWholeFile(Flag(), flag));
  EXPECT_EQ("27", flag);
}

TEST_F(AboutWndTest, ThirdClickOnTheVersionPacksTheLogsToTheDesktop) {
  Server().Add("/api/version/pc/check", {200, R"({"code":0})"});
  // The archive is deleted first, so its presence afterwards proves this test made it; the log
  // line gives the archive some content.
  const std::wstring desktop = DesktopLogArchivePath();
  ::DeleteFileW(desktop.c_str());
  ASSERT_TRUE(velt::WriteWholeFile(GetUserFilePath(kUserFileClientLog), "a log line\n") > 0);
  OpenAbout();
  PumpFor(300);
  ui::Control* version = about_->FindControl(L"version");
  // Two clicks leave the count at 2 with no archive; the third starts packing, and the count
  // returns to 0 once packing is done.
  for (int i = 0; i < 2; ++i) {
    shell_test::PostClick(version);
    PumpFor(100);
  }
  EXPECT_EQ(2, about_->click_count());
  EXPECT_FALSE(app_test::FileExists(desktop));
  shell_test::PostClick(version);
  ASSERT_TRUE(PumpUntil([&] { return about_->click_count() == 0; }, 20000));
  // After packing, the version button is enabled again and shows its usual text.
  EXPECT_TRUE(version->IsEnabled());
  EXPECT_EQ(L"版本号 V0.0.0.0", dynamic_cast<ui::Button*>(version)->GetText());
  EXPECT_TRUE(app_test::FileExists(desktop));
  // The archive is left only on the desktop and not in the user data folder.
  EXPECT_FALSE(app_test::FileExists(GetUserDataDir() + L"\\tessaly_logs.zip"));
  ::DeleteFileW(desktop.c_str());
}

}  // namespace
