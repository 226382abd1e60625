// The message box: texts from the language file, layout per button count, the answers.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "app/window/msg_form.h"
#include "app/window/shell_test_util.h"
#include "app/window/windows_manager.h"
#include "ui/control/button.h"
#include "ui/control/checkbox.h"
#include "ui/control/label.h"
#include "ui/control/rich_edit.h"

namespace {

using shell_test::PumpFor;
using shell_test::PumpUntil;

class MsgFormTest : public ::testing::Test {
 protected:
  // Resources and the engine are started before each test. Both helpers are called every time.
  void SetUp() override {
    shell_test::StartResources();
    shell_test::StartEngine();
  }
  void TearDown() override {
    // The box may have closed itself. The check uses the saved handle, and the pump lets pending
    // close messages run before the next test.
    if (box_ != nullptr && ::IsWindow(hwnd_))
      ::DestroyWindow(hwnd_);
    PumpFor(30);
  }

  // A box with |buttons| captions (language ids), made, filled and shown.
  MsgForm* Open(std::vector<std::wstring> buttons, bool check_box = false) {
    // title is a language id; content is taken literally because content_is_id is false. The
    // button captions are ids, and button_count says how many are shown. callback collects every
    // answer the box reports.
    box_ = new MsgForm();
    box_->title = L"STRING_TIPS";
    box_->content = L"文件已保存到桌面。";
    box_->content_is_id = false;
    box_->icon_type = MsgForm::kInformation;
    box_->has_check_box = check_box;
    box_->check_box_text = L"STRING_CLOSE";
    for (size_t i = 0; i < buttons.size(); ++i)
      box_->buttons[i].text = buttons[i];
    box_->button_count = static_cast<int>(buttons.size());
    box_->callback = [this](MsgBoxRet answer) { answers_.push_back(answer); };
    // hwnd_ is kept apart from box_ so that Gone can check only the handle once the box has
    // closed.
    hwnd_ = box_->Create(nullptr, L"", WindowsManager::kShellWindowStyle, 0, true);
    EXPECT_NE(nullptr, hwnd_);
    // Texts are applied after creation, so ApplyTexts works on an existing window.
    box_->CenterWindow();
    box_->ApplyTexts();
    ::ShowWindow(hwnd_, SW_SHOWNORMAL);
    PumpFor(100);
    return box_;
  }

  ui::Control* Find(const wchar_t* name) { return box_->FindControl(name); }
  bool Gone() { return !::IsWindow(hwnd_); }

  MsgForm* box_ = nullptr;
  HWND hwnd_ = nullptr;
  std::vector<MsgBoxRet> answers_;
};

TEST_F(MsgFormTest, TextsComeFromTheLanguageFileAndButtonsShowPerCount) {
  Open({L"STRING_OK", L"STRING_NO", L"NO_SUCH_ID"});
  wchar_t text[64] = {};
  ::GetWindowTextW(hwnd_, text, 64);
  // The STRING_TIPS id is resolved from the language file into both the window caption and the
  // title label.
  EXPECT_STREQ(L"提示", text);
  EXPECT_EQ(L"提示", dynamic_cast<ui::Label*>(Find(L"title"))->GetText());
  EXPECT_EQ(L"文件已保存到桌面。", dynamic_cast<ui::RichEdit*>(Find(L"information"))->GetText());
  EXPECT_EQ(L"确 定", dynamic_cast<ui::Button*>(Find(L"button_1"))->GetText());
  EXPECT_EQ(L"取 消", dynamic_cast<ui::Button*>(Find(L"button_2"))->GetText());
  // An id missing from the language file gives an empty caption, yet the third button is still
  // filled because the count is 3.
  EXPECT_EQ(L"", dynamic_cast<ui::Button*>(Find(L"button_3"))->GetText());
  // The check box stays hidden because has_check_box is false.
  EXPECT_FALSE(Find(L"checkbox")->IsVisible());

  // Filled again in place: one button, no second window.
  box_->button_count = 1;
  // ApplyTexts can refill the same window. Button visibility follows button_count, and a count of
  // 0 hides all of them.
  box_->buttons[0].text = L"STRING_CLOSE";
  box_->ApplyTexts();
  EXPECT_TRUE(Find(L"button_1")->IsVisible());
  EXPECT_FALSE(Find(L"button_2")->IsVisible());
  EXPECT_FALSE(Find(L"button_3")->IsVisible());
  box_->button_count = 0;
  box_->ApplyTexts();
  EXPECT_FALSE(Find(L"button_1")->IsVisible());
  // The manager lists the box under the class and name "MsgForm".
  EXPECT_EQ(box_, WindowsManager::GetInstance()->GetWindow(L"MsgForm", L"MsgForm"));
}

TEST_F(MsgFormTest, LongContentMakesTheTextTallerNotTheBox) {
  Open({L"STRING_OK"});
  auto* information = dynamic_cast<ui::RichEdit*>(Find(L"information"));
  const int short_height = information->GetFixedHeight();
  const RECT box_before = shell_test::WindowRect(hwnd_);
  box_->content = L"与服务器的连接已经断开，客户端将在后台自动重新连接。重连成功以后，"
                  L"未读的消息会重新出现在会话列表里，请稍候。";
  box_->ApplyTexts();
  // Longer content raises the fixed height of the text control while the window's height stays the
  // same.
  EXPECT_GT(information->GetFixedHeight(), short_height);
  const RECT box_after = shell_test::WindowRect(hwnd_);
  EXPECT_EQ(box_before.bottom - box_before.top, box_after.bottom - box_after.top);
}

struct AnswerCase {
  const wchar_t* control;  // clicked; null for Escape
  bool tick;
  // answer is the value the callback must receive.
  int answer;
};

TEST_F(MsgFormTest, AnswersPerButtonEscapeAndTickedCheckBox) {
  // Button 1 gives 1, button 2 gives 2, button 3 gives 4, and the close button or Escape gives 0.
  // A ticked box adds 0x40, so Escape with a tick gives 0x40 and button 2 with a tick gives 0x42.
  const AnswerCase cases[] = {
      {L"button_1", false, 1},  {L"button_2", false, 2},   {L"button_3", false, 4},
      {L"closebtn", false, 0},  {nullptr, false, 0},       {nullptr, true, 0x40},
      {L"button_2", true, 0x42},
  };
  for (const AnswerCase& c : cases) {
    answers_.clear();
    // Each case opens a new box because the previous one closed itself on answering.
    Open({L"STRING_OK", L"STRING_NO", L"STRING_CLOSE"}, true);
    ASSERT_TRUE(Find(L"checkbox")->IsVisible());
    dynamic_cast<ui::CheckBox*>(Find(L"checkbox"))->SetSelected(c.tick, false);
    if (c.control != nullptr)
      shell_test::PostClick(Find(c.control));
    else
      ::PostMessageW(hwnd_, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(PumpUntil([&] { return Gone(); })) << (c.control ? c.control : L"Escape");
    // Exactly one answer per close is expected, and the manager must no longer list the box.
    ASSERT_EQ(1u, answers_.size()) << (c.control ? c.control : L"Escape");
    EXPECT_EQ(c.answer, answers_[0]) << (c.control ? c.control : L"Escape");
    EXPECT_EQ(nullptr, WindowsManager::GetInstance()->GetWindow(L"MsgForm", L"MsgForm"));
  }
}

TEST_F(MsgFormTest, DisabledBoxRefusesToCloseAndComesForward) {
  Open({L"STRING_OK"});
  ::EnableWindow(hwnd_, FALSE);
  ::SendMessageW(hwnd_, WM_CLOSE, 0, 0);
  // A disabled box ignores WM_CLOSE. After the wait the window must still exist, and it is enabled
  // again afterwards.
  PumpFor(400);
  EXPECT_TRUE(::IsWindow(hwnd_));
  ::EnableWindow(hwnd_, TRUE);
}

TEST_F(MsgFormTest, ClosingReenablesTheOwner) {
  // The owner is disabled as a caller of a modal box would do. End(MB_RET_BUTTON1) closes the box
  // after pumping, and the owner must then be enabled again.
  HWND owner = ::CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                 nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  box_ = new MsgForm();
  box_->button_count = 1;
  box_->buttons[0].text = L"STRING_OK";
  hwnd_ = box_->Create(owner, L"", WindowsManager::kShellWindowStyle, 0, true);
  ASSERT_NE(nullptr, hwnd_);
  box_->ApplyTexts();
  ::EnableWindow(owner, FALSE);
  ::ShowWindow(hwnd_, SW_SHOW);
  box_->End(MB_RET_BUTTON1);
  ASSERT_TRUE(PumpUntil([&] { return Gone(); }));
  EXPECT_TRUE(::IsWindowEnabled(owner));
  ::DestroyWindow(owner);
}

TEST_F(MsgFormTest, ScreenshotOfEachIconKind) {
  const wchar_t* names[] = {L"msgbox_question", L"msgbox_information", L"msgbox_warning",
                            L"msgbox_error", L"msgbox_ok"};
  // Icon types 0 to 4 follow the order of names. Only type 2 gets the check box. The fields are
  // changed after Open, and ApplyTexts refills the shown box.
  for (int type = 0; type < 5; ++type) {
    Open({L"STRID_BUTTON_LOGIN_IMMEDIATELY", L"STRING_NO"}, type == 2);
    box_->icon_type = type;
    box_->title = L"张三-连接失败";
    // title_is_id is false, so the literal title is shown rather than looked up.
    box_->title_is_id = false;
    box_->buttons[0].text = L"STRID_BUTTON_LOGIN_IMMEDIATELY";
    box_->buttons[1] = MsgForm::ButtonInfo{L"STRING_NO", true};
    box_->check_box_text = L"STRING_CLOSE";
    box_->ApplyTexts();
    PumpFor(400);
    EXPECT_FALSE(shell_test::SaveWindowScreenshot(names[type], box_).empty());
    ::DestroyWindow(hwnd_);
    PumpFor(30);
  }
}

}  // namespace
