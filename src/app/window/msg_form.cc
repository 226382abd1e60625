/*
 * Fills the skinned box from its public fields and turns clicks and Escape into one answer.
 * ApplyTexts looks up language ids and sets the title, icon, content, check box and buttons.
 * Notify maps the clicked control's name to a MsgBoxRet, and End adds the check box bit, closes
 * the window and calls the callback. When the window is destroyed, its owner gets input and focus
 * back.
 */
#include "app/window/msg_form.h"

#include "ui/control/checkbox.h"
#include "ui/control/label.h"
#include "ui/control/rich_edit.h"
#include "ui/core/box.h"
#include "ui/core/multi_language.h"

namespace {

// Indexed by IconType, so the order must match kQuestion to kOk; kButtonNames likewise matches the
// answers BUTTON1 to BUTTON3.
constexpr const wchar_t* kIconFiles[] = {L"question.png", L"infor.png", L"warning.png",
                                         L"error.png", L"ok.png"};
constexpr const wchar_t* kButtonNames[MsgForm::kMaxButtons] = {L"button_1", L"button_2",
                                                               L"button_3"};

std::wstring LanguageString(const std::wstring& id) {
  return ui::MutiLanSupport::GetInstance()->GetString(id);
}

}  // namespace

// Any type outside 0-4, e.g. -1 or 5, falls back to the question icon.
const wchar_t* MsgForm::IconFile(int type) {
  if (type < 0 || type >= static_cast<int>(sizeof(kIconFiles) / sizeof(kIconFiles[0])))
    return kIconFiles[kQuestion];
  return kIconFiles[type];
}

void MsgForm::InitWindow() {
  if (auto* root = dynamic_cast<ui::Box*>(GetRoot()))
    root->AttachBubbledEvent(ui::EventType::All, BindWeak(&MsgForm::Notify, this));
  ApplyTexts();
}

// The fields keep the ids: the texts are looked up on every call, so applying twice (the window
// applies once when its skin is built, the caller again after filling) shows the same texts.
void MsgForm::ApplyTexts() {
  const std::wstring shown_title = title_is_id ? LanguageString(title) : title;
  ::SetWindowTextW(GetHWND(), shown_title.c_str());
  if (auto* label = dynamic_cast<ui::Label*>(FindControl(L"title")))
    label->SetText(shown_title);
  ShowContent();
  ShowButtons();
}

void MsgForm::ShowContent() {
  if (ui::Control* icon = FindControl(L"icon"))
    icon->SetBkImage(IconFile(icon_type));
  if (auto* information = dynamic_cast<ui::RichEdit*>(FindControl(L"information"))) {
    information->SetText(content_is_id ? LanguageString(content) : content);
    // The text keeps its fixed width and takes the height its content needs at that width, so a
    // long message makes the box taller; a zero height leaves the box as it was.
    const int width = information->GetFixedWidth();
    const int height = information->GetNaturalSize(width, 0).cy;
    if (height > 0 && height != information->GetFixedHeight())
      information->SetFixedHeight(height);
  }
  if (auto* check_box = dynamic_cast<ui::CheckBox*>(FindControl(L"checkbox"))) {
    // The check box is hidden unless asked for, and only then are its text and tick set.
    if (has_check_box) {
      check_box->SetText(LanguageString(check_box_text));
      check_box->SetSelected(check_box_checked, false);
    }
    check_box->SetVisible(has_check_box);
  }
}

void MsgForm::ShowButtons() {
  for (int i = 0; i < kMaxButtons; ++i) {
    auto* button = dynamic_cast<ui::Button*>(FindControl(kButtonNames[i]));
    if (button == nullptr)
      continue;
    // Buttons past button_count are hidden, so a one-button box uses only button_1.
    const bool used = i < button_count;
    if (used) {
      button->SetText(LanguageString(buttons[i].text));
      if (buttons[i].white)
        button->SetClass(kWhiteButtonClass);
    }
    button->SetVisible(used);
  }
}

bool MsgForm::Notify(ui::EventArgs* event) {
  if (event->type != ui::EventType::Click || event->sender == nullptr)
    return true;
  const std::wstring& name = event->sender->GetName();
  if (name == L"closebtn")
    End(MB_RET_CLOSE);
  else if (name == kButtonNames[0])
    End(MB_RET_BUTTON1);
  else if (name == kButtonNames[1])
    End(MB_RET_BUTTON2);
  else if (name == kButtonNames[2])
    End(MB_RET_BUTTON3);
  return true;
}

void MsgForm::End(int answer) {
  auto* check_box = dynamic_cast<ui::CheckBox*>(FindControl(L"checkbox"));
  // A ticked box adds 0x40, so button 2 with the tick answers 0x42.
  if (check_box != nullptr && check_box->IsSelected())
    answer |= MB_RET_CHECKED;
  Close(answer);
  // The box may still be fading out; the callback hears the answer now.
  if (callback)
    callback(static_cast<MsgBoxRet>(answer));
}

LRESULT MsgForm::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) {
    if (HWND owner = ::GetWindow(GetHWND(), GW_OWNER)) {
      ::EnableWindow(owner, TRUE);
      ::SetFocus(owner);
    }
  } else if (message == WM_KEYDOWN && wparam == VK_ESCAPE) {
    // Escape answers as the close button does, with 0.
    End(MB_RET_CLOSE);
  }
  return WindowEx::HandleMessage(message, wparam, lparam);
}
