// The setup programs' message box on a UI thread registered as thread 1, with the skin from the
// source tree.
#include <windows.h>

#include <atomic>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "base/thread/thread_registry.h"
#include "base/util/at_exit.h"
#include "common/scoped_temp_dir.h"
#include "setup/forms/msg_form.h"
#include "ui/control/label.h"
#include "ui/core/global_resources.h"
#include "skin_ui_thread.h"

namespace setup {
namespace {

class MsgFormTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(thread_.Start(velt::kUILoop)); }

  // Runs |task| on thread 1 and waits for it.
  void RunOnUi(std::function<void()> task) {
    HANDLE done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(velt::ThreadRegistry::PostTask(velt::kThreadUI, [&]() {
      task();
      ::SetEvent(done);
    }));
    EXPECT_EQ(::WaitForSingleObject(done, 10000), WAIT_OBJECT_0);
    ::CloseHandle(done);
  }
  // Lets thread 1 run what it has queued (answers, closes).
  void Settle() {
    for (int i = 0; i < 5; ++i) {
      RunOnUi([] {});
      ::Sleep(50);
    }
  }

  velt::AtExitManager at_exit_;
  SkinUiThread thread_{L"Z:" SETUP_RES_DIR};
};

// Esc and a click before the box has closed: the caller hears only the first answer.
TEST_F(MsgFormTest, OnlyTheFirstAnswerIsDelivered) {
  std::vector<MsgBoxRet> answers;
  MsgForm* box = nullptr;
  RunOnUi([&] {
    box = MsgForm::Create();
    box->SetTitle(L"STRING_TIPS")
        .SetContent(L"STRING_STOP_SETUP_TIP", true)
        .SetIcon(MsgForm::kWarning)
        .AddButton(L"STRING_SETUP_STOP", true)
        .AddButton(L"STRING_SETUP_AG", false);
    EXPECT_EQ(box->Show(nullptr, [&](MsgBoxRet answer) { answers.push_back(answer); }), 1);
    box->End(kMsgBoxClosed);
    box->End(kMsgBoxButton2);
  });
  Settle();
  RunOnUi([&] {
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], kMsgBoxClosed);
    EXPECT_EQ(::FindWindowW(L"MsgForm", nullptr), nullptr) << "closed";
  });
}

TEST_F(MsgFormTest, ButtonsTextsAndOwner) {
  HWND owner = nullptr;
  MsgForm* box = nullptr;
  std::vector<MsgBoxRet> answers;
  RunOnUi([&] {
    owner = ::CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                              nullptr, nullptr, nullptr, nullptr);
    box = MsgForm::Create();
    box->SetTitle(L"STRING_TIPS").SetContent(L"STRING_TIPS", false).AddButton(L"STRING_OK", false);
    box->Show(owner, [&](MsgBoxRet answer) { answers.push_back(answer); });
    EXPECT_FALSE(::IsWindowEnabled(owner)) << "the owner waits for the box";
    auto text = [&](const wchar_t* name) {
      auto* label = dynamic_cast<ui::Label*>(box->FindControl(std::wstring(name)));
      return label != nullptr ? label->GetText() : std::wstring(L"<none>");
    };
    EXPECT_EQ(text(L"title"), L"安装提示");
    EXPECT_EQ(text(L"button_1"), L"确 定");
    EXPECT_FALSE(box->FindControl(std::wstring(L"button_2"))->IsVisible());
    EXPECT_FALSE(box->FindControl(std::wstring(L"button_3"))->IsVisible());
    EXPECT_FALSE(box->FindControl(std::wstring(L"path"))->IsVisible());
    EXPECT_FALSE(box->FindControl(std::wstring(L"information2"))->IsVisible());
    box->End(kMsgBoxButton1);
  });
  Settle();
  RunOnUi([&] {
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], kMsgBoxButton1);
    EXPECT_TRUE(::IsWindowEnabled(owner)) << "enabled again when the box closes";
    ::DestroyWindow(owner);
  });
}

// A box whose window cannot be made (here: no skin to build it from) must not leave its owner
// disabled: the box's closing, which would enable it again, never comes.
TEST_F(MsgFormTest, OwnerStaysUsableWhenTheBoxCannotBeMade) {
  test_util::ScopedTempDir no_skin;
  HWND owner = nullptr;
  bool enabled_after = false;
  HANDLE done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(velt::ThreadRegistry::PostTask(velt::kThreadUI, [&]() {
    owner = ::CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                              nullptr, nullptr, nullptr, nullptr);
    const std::wstring root = ui::GlobalResources::GetResourcePath();
    ui::GlobalResources::SetResourcePath(no_skin.path());
    MsgForm* box = MsgForm::Create();
    box->SetTitle(L"STRING_TIPS").SetContent(L"STRING_TIPS", false).AddButton(L"STRING_OK", false);
    box->Show(owner, [](MsgBoxRet) {});
    ui::GlobalResources::SetResourcePath(root);
    enabled_after = ::IsWindowEnabled(owner) != FALSE;
    ::DestroyWindow(owner);
    ::SetEvent(done);
  }));
  // The ui library reports the missing skin in a system message box on thread 1: answer it.
  const DWORD start = ::GetTickCount();
  while (::WaitForSingleObject(done, 100) == WAIT_TIMEOUT && ::GetTickCount() - start < 20000) {
    if (HWND report = ::FindWindowW(L"#32770", L"ui"))
      ::PostMessageW(report, WM_COMMAND, IDOK, 0);
  }
  ASSERT_EQ(::WaitForSingleObject(done, 0), WAIT_OBJECT_0);
  ::CloseHandle(done);
  EXPECT_TRUE(enabled_after);
  EXPECT_EQ(::FindWindowW(L"MsgForm", nullptr), nullptr);
}

}  // namespace
}  // namespace setup
