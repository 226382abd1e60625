// The uninstaller's window on a UI thread registered as thread 1, with the uninstaller's skin:
// its pages and which closes it takes while files are being deleted. No worker thread runs, so
// nothing is deleted.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "UnInstall/window/uninstall_form.h"
#include "UnInstall/window/uninstall_steps.h"
#include "base/thread/thread_registry.h"
#include "base/util/at_exit.h"
#include "ui/control/label.h"
#include "progress_bar_pixels.h"
#include "skin_ui_thread.h"

namespace uninstall {
namespace {

class UninstallFormTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(); }
  // A new thread 1 with the window on its first page (a closed window ends its thread's loop).
  void Open() {
    thread_.reset();
    GetUninstallSharedState().UninstallStopped = false;
    GetUninstallSharedState().progress_base = 0;
    thread_ = std::make_unique<setup::SkinUiThread>(L"Z:" UNINSTALL_RES_DIR);
    ASSERT_TRUE(thread_->Start(velt::kUILoop));
    RunOnUi([this] {
      form_ = ShowUninstallForm(L"C:\\Apps\\orbanel\\");
      hwnd_ = form_ != nullptr ? form_->GetHWND() : nullptr;
    });
    ASSERT_NE(hwnd_, nullptr);
  }
  void TearDown() override {
    if (::IsWindow(hwnd_))
      ::PostMessageW(hwnd_, WM_CLOSE, 1, 0);
    thread_.reset();
  }

  // Runs |task| on thread 1 and waits for it; false when thread 1 has ended.
  bool RunOnUi(std::function<void()> task) { return setup::RunOnUiAndWait(task); }
  void Settle() {
    for (int i = 0; i < 5 && RunOnUi([] {}); ++i)
      ::Sleep(50);
  }
  bool Visible(const wchar_t* name) {
    bool visible = false;
    RunOnUi([&] {
      ui::Control* control = form_->FindControl(std::wstring(name));
      visible = control != nullptr && control->IsVisible();
    });
    return visible;
  }

  velt::AtExitManager at_exit_;
  std::unique_ptr<setup::SkinUiThread> thread_;
  HWND hwnd_ = nullptr;
  SetupForm* form_ = nullptr;
};

TEST_F(UninstallFormTest, PagesFollowTheUninstall) {
  ASSERT_NE(form_, nullptr);
  EXPECT_TRUE(Visible(L"setup_1"));
  EXPECT_FALSE(Visible(L"setup_2"));
  RunOnUi([this] { form_->StartUninstall(); });
  EXPECT_FALSE(Visible(L"setup_1"));
  EXPECT_TRUE(Visible(L"setup_2"));
  EXPECT_FALSE(Visible(L"caption_btn")) << "no close button while deleting";
  std::wstring text;
  RunOnUi([&] {
    form_->SetProgress(45);
    text = static_cast<ui::Label*>(form_->FindControl(std::wstring(L"progress_pos")))->GetText();
    form_->OnUninstallFinished();
  });
  EXPECT_EQ(text, L"45%");
  EXPECT_TRUE(Visible(L"setup_3"));
  EXPECT_FALSE(Visible(L"setup_2"));
  EXPECT_TRUE(Visible(L"caption_btn"));
}

// The bar on the progress page covers its share of the track in the window's pixels (saved to
// <build>/screenshots/uninstall_progress_<percent>.png).
TEST_F(UninstallFormTest, ProgressBarFillsItsShareOfTheTrack) {
  RunOnUi([this] { form_->StartUninstall(); });
  for (int percent : {40, 100}) {
    SCOPED_TRACE(percent);
    RunOnUi([&] { form_->SetProgress(static_cast<unsigned>(percent)); });
    Settle();
    RECT bar{};
    RECT page{};
    bool saved = false;
    int filled = 0;
    RunOnUi([&] {
      ::InvalidateRect(hwnd_, nullptr, FALSE);
      ::UpdateWindow(hwnd_);
      bar = form_->FindControl(std::wstring(L"progress"))->GetPos();
      page = form_->FindControl(std::wstring(L"setup_2"))->GetPos();
      saved = setup_test::SaveScreenshot(form_, L"uninstall_progress_" + std::to_wstring(percent));
      filled = setup_test::FilledWidth(form_, bar);
    });
    EXPECT_TRUE(saved);
    const int width = bar.right - bar.left;
    ASSERT_GE(width * 2, page.right - page.left) << "the track runs across the page, not " << width;
    EXPECT_NEAR(filled, width * percent / 100, 2);
  }
}

// While files are being deleted (0 < base < 100) only the window's own closes (cancel, Esc:
// WM_CLOSE with 1) go through; the system menu's and Alt+F4's (0) are refused.
TEST_F(UninstallFormTest, ClosesDuringTheStepsAreTheWindowsOwnOnly) {
  GetUninstallSharedState().progress_base = 50;
  ::PostMessageW(hwnd_, WM_CLOSE, 0, 0);
  Settle();
  EXPECT_TRUE(::IsWindow(hwnd_));
  EXPECT_FALSE(GetUninstallSharedState().UninstallStopped.load());
  ::PostMessageW(hwnd_, WM_KEYDOWN, VK_ESCAPE, 0);
  Settle();
  EXPECT_FALSE(::IsWindow(hwnd_));
  EXPECT_TRUE(GetUninstallSharedState().UninstallStopped.load()) << "the steps stop";
}

TEST_F(UninstallFormTest, SystemCloseGoesThroughBeforeAndAfterTheSteps) {
  for (int base : {0, 100}) {
    Open();
    GetUninstallSharedState().progress_base = base;
    ::PostMessageW(hwnd_, WM_CLOSE, 0, 0);
    Settle();
    EXPECT_FALSE(::IsWindow(hwnd_)) << "base " << base;
  }
}

}  // namespace
}  // namespace uninstall
