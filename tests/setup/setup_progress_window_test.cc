// The installer's window as the update road shows it: started in update mode on a valid folder
// it goes straight to the progress page. The bar is checked in the window's own pixels at a few
// percentages, and the page is saved to <build>/screenshots/setup_progress_<percent>.png for a
// person to look at. No worker thread runs, so nothing is installed.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/thread/thread_registry.h"
#include "base/util/at_exit.h"
#include "common/scoped_temp_dir.h"
#include "setup/forms/setup_form.h"
#include "setup/steps/install_steps.h"
#include "ui/control/label.h"
#include "progress_bar_pixels.h"
#include "skin_ui_thread.h"

namespace setup {
namespace {

using setup_test::FilledWidth;
using setup_test::SaveScreenshot;

class SetupProgressWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetInstallSharedState().cancel = false;
    ASSERT_TRUE(thread_.Start(velt::kUILoop));
    RunOnUi([this] {
      form_ = new SetupForm(true, folder_.path());
      hwnd_ = ShowSetupWindow(form_, L"Tessaly安装程序") ? form_->GetHWND() : nullptr;
    });
    ASSERT_NE(hwnd_, nullptr);
  }
  void TearDown() override {
    if (::IsWindow(hwnd_))
      ::PostMessageW(hwnd_, WM_CLOSE, 200, 0);
    thread_.Stop();
  }

  void RunOnUi(std::function<void()> task) { EXPECT_TRUE(setup::RunOnUiAndWait(task)); }
  // Lets thread 1 finish the page change's animations and paint.
  void Settle() {
    for (int i = 0; i < 10; ++i) {
      RunOnUi([this] {
        ::InvalidateRect(hwnd_, nullptr, FALSE);
        ::UpdateWindow(hwnd_);
      });
      ::Sleep(50);
    }
  }

  velt::AtExitManager at_exit_;
  test_util::ScopedTempDir folder_;
  SkinUiThread thread_{L"Z:" SETUP_RES_DIR};
  SetupForm* form_ = nullptr;
  HWND hwnd_ = nullptr;
};

// At each percentage the bar's coloured part ends where the percentage says (the rest of the
// track keeps the track colour), and the label shows the same percentage.
TEST_F(SetupProgressWindowTest, BarFillsItsShareOfTheTrack) {
  const int percents[] = {40, 100};
  for (int percent : percents) {
    SCOPED_TRACE(percent);
    RECT bar{};
    RECT page{};
    std::wstring label;
    bool page_shown = false;
    bool saved = false;
    int filled = 0;
    RunOnUi([&] { form_->SetProgress(static_cast<unsigned>(percent)); });
    Settle();
    RunOnUi([&] {
      ui::Control* progress_page = form_->FindControl(std::wstring(L"setup_2"));
      page_shown = progress_page != nullptr && progress_page->IsVisible();
      if (page_shown)
        page = progress_page->GetPos();
      if (ui::Control* progress = form_->FindControl(std::wstring(L"progress")))
        bar = progress->GetPos();
      if (auto* pos = dynamic_cast<ui::Label*>(form_->FindControl(std::wstring(L"progress_pos"))))
        label = pos->GetText();
      // Saved before any check, so that a failing run leaves its picture too.
      saved = SaveScreenshot(form_, L"setup_progress_" + std::to_wstring(percent));
      filled = FilledWidth(form_, bar);
    });
    EXPECT_TRUE(saved);
    ASSERT_TRUE(page_shown) << "update mode starts on the progress page";
    EXPECT_EQ(label, std::to_wstring(percent) + L"%");
    const int width = bar.right - bar.left;
    ASSERT_GT(bar.bottom, bar.top);
    ASSERT_GE(width * 2, page.right - page.left) << "the track runs across the page, not " << width;
    const int expected = width * percent / 100;
    EXPECT_NEAR(filled, expected, 2) << "bar " << bar.left << ".." << bar.right;
  }
}

}  // namespace
}  // namespace setup
