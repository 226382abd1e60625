/*
 * Builds a skinned, non-modal message box on the UI library's window base. The setters and
 * AddButton only store texts and choices. Show creates the window from msgbox.xml. InitWindow
 * fills the named controls, sizes the text boxes and grows the window. Notify and HandleMessage
 * turn clicks and Esc into End, which closes the window with the answer as WM_CLOSE's wparam and
 * posts the callback to the UI thread. WM_DESTROY re-enables the owner that Show disabled.
 */
#include "setup/forms/msg_form.h"

#include "base/thread/thread_registry.h"
#include "ui/control/checkbox.h"
#include "ui/control/label.h"
#include "ui/control/rich_edit.h"
#include "ui/core/box.h"
#include "ui/core/control.h"
#include "ui/core/multi_language.h"

namespace setup {
namespace {

// The box's skin around its texts: caption 34, top padding 18, a gap of 16, the 30-pixel button
// row and 16 below it.
constexpr int kChromeHeight = 34 + 18 + 16 + 30 + 16;
constexpr int kSubTextGap = 10;

// Resolves a string id through the multi-language table. The title always goes through it; the
// content only when SetContent got is_id true.
std::wstring Lookup(const std::wstring& id) {
  return ui::MutiLanSupport::GetInstance()->GetString(id);
}

}  // namespace

MsgForm* MsgForm::Create() { return new MsgForm(); }

MsgForm& MsgForm::SetTitle(const std::wstring& id) {
  title_ = id;
  return *this;
}

MsgForm& MsgForm::SetContent(const std::wstring& text, bool is_id) {
  content_ = text;
  content_is_id_ = is_id;
  return *this;
}

MsgForm& MsgForm::SetIcon(IconType type) {
  icon_ = type;
  return *this;
}

MsgForm& MsgForm::SetPath(const std::wstring& path) {
  path_ = path;
  return *this;
}

MsgForm& MsgForm::SetSubText(const std::wstring& text) {
  sub_text_ = text;
  return *this;
}

MsgForm& MsgForm::AddButton(const std::wstring& text_id, bool secondary) {
  // A fourth or later button is dropped. Order of calls decides the answer: the first button added
  // answers 1, the second 2 and the third 4.
  if (button_count_ < 3)
    buttons_[button_count_++] = Button{text_id, secondary};
  return *this;
}

const wchar_t* MsgForm::IconFile(int type) {
  static const wchar_t* const kFiles[] = {L"question.png", L"infor.png", L"warning.png",
                                          L"error.png", L"ok.png"};
  // An out-of-range kind falls back to the question image, so IconFile(7) gives question.png.
  return type >= 0 && type < 5 ? kFiles[type] : kFiles[0];
}

int MsgForm::Show(HWND owner, Callback callback) {
  callback_ = std::move(callback);
  HWND hwnd = ui::WindowImplBase::Create(owner, L"MsgBox", WS_CAPTION | WS_SYSMENU, 0, true, RECT{});
  if (hwnd == nullptr || !::IsWindow(hwnd)) {
    // No box (its skin could not be built, no window): its closing, which enables the owner
    // again, never comes, so the owner must not stay disabled for it.
    if (owner != nullptr)
      ::EnableWindow(owner, TRUE);
    return 1;
  }
  // Disabling the owner makes the box act as modal for it, while Show still returns at once.
  if (owner != nullptr)
    ::EnableWindow(owner, FALSE);
  CenterWindow();
  ::ShowWindow(hwnd, SW_SHOWNORMAL);
  return 1;
}

void MsgForm::InitWindow() {
  if (auto* root = dynamic_cast<ui::Box*>(GetRoot()))
    root->AttachBubbledEvent(ui::EventType::All, BindWeak([this](ui::EventArgs* e) { return Notify(e); }));
  const std::wstring title = Lookup(title_);
  const std::wstring content = content_is_id_ ? Lookup(content_) : content_;
  ::SetWindowTextW(GetHWND(), title.c_str());
  if (auto* label = dynamic_cast<ui::Label*>(FindControl(std::wstring(L"title"))))
    label->SetText(title);
  if (ui::Control* icon = FindControl(std::wstring(L"icon")))
    icon->SetBkImage(IconFile(icon_));
  // Heights add up as the texts stack. For example, a 40-pixel content and a 20-pixel sub text
  // give 40 + 10 + 20 = 70, and a visible path adds its skin height.
  int text_height = FitRichEdit(L"information", content);
  if (!sub_text_.empty())
    text_height += kSubTextGap + FitRichEdit(L"information2", sub_text_);
  if (auto* path = dynamic_cast<ui::Label*>(FindControl(std::wstring(L"path")))) {
    path->SetText(path_);
    path->SetVisible(!path_.empty());
    if (!path_.empty())
      text_height += path->GetFixedHeight();
  }
  GrowToFit(text_height);
  if (ui::Control* check = FindControl(std::wstring(L"checkbox")))
    check->SetVisible(false);  // the setup programs never ask with a check box
  // Skin buttons button_1 to button_3 line up with buttons_[0..2]. Slots beyond button_count_ are
  // hidden, so two added buttons leave button_3 invisible.
  for (int i = 0; i < 3; ++i) {
    auto* button =
        dynamic_cast<ui::Label*>(FindControl(L"button_" + std::to_wstring(i + 1)));
    if (button == nullptr)
      continue;
    if (i >= button_count_) {
      button->SetVisible(false);
      continue;
    }
    button->SetText(Lookup(buttons_[i].text));
    if (buttons_[i].secondary)
      button->SetClass(L"btn_global_white_80x30");
  }
}

int MsgForm::FitRichEdit(const wchar_t* name, const std::wstring& text) {
  auto* edit = dynamic_cast<ui::RichEdit*>(FindControl(std::wstring(name)));
  if (edit == nullptr)
    return 0;
  edit->SetText(text);
  // Measures at the control's fixed width, or at 305 when the skin gives none, and keeps the skin
  // height when the measure is not positive. A non-positive fixed height is reported as 0, so it
  // adds nothing.
  const int width = edit->GetFixedWidth() > 0 ? edit->GetFixedWidth() : 305;
  const SIZE natural = edit->GetNaturalSize(width, 0);
  if (natural.cy > 0)
    edit->SetFixedHeight(natural.cy);
  edit->SetVisible(true);
  return edit->GetFixedHeight() > 0 ? edit->GetFixedHeight() : 0;
}

void MsgForm::GrowToFit(int text_height) {
  // A long text or path would otherwise run under the buttons: the box grows instead.
  const int needed = kChromeHeight + text_height;
  RECT rect = {};
  ::GetWindowRect(GetHWND(), &rect);
  RECT client = {};
  ::GetClientRect(GetHWND(), &client);
  // Half the client height beyond the skin's initial height counts as a margin on each side. For a
  // 200-pixel client and an initial 180, shadow is 10 and the skin height 180, so needing 184
  // grows the window by 4. It never shrinks.
  const int shadow = (client.bottom - GetInitSize().cy) / 2;
  const int skin_height = client.bottom - 2 * (shadow > 0 ? shadow : 0);
  if (needed <= skin_height)
    return;
  ::SetWindowPos(GetHWND(), nullptr, 0, 0, rect.right - rect.left,
                 rect.bottom - rect.top + needed - skin_height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool MsgForm::Notify(ui::EventArgs* event) {
  // Only clicks with a sender are answered. A click on a control with any other name does nothing,
  // and every event returns true.
  if (event == nullptr || event->type != ui::EventType::Click || event->sender == nullptr)
    return true;
  const std::wstring& name = event->sender->GetName();
  if (name == L"closebtn")
    End(kMsgBoxClosed);
  else if (name == L"button_1")
    End(kMsgBoxButton1);
  else if (name == L"button_2")
    End(kMsgBoxButton2);
  else if (name == L"button_3")
    End(kMsgBoxButton3);
  return true;
}

LRESULT MsgForm::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_KEYDOWN && wparam == VK_ESCAPE) {
    End(kMsgBoxClosed);
  } else if (message == WM_DESTROY) {
    // The owner is re-enabled only when the window is really destroyed, since End just posts the
    // close.
    HWND owner = ::GetWindow(GetHWND(), GW_OWNER);
    if (owner != nullptr) {
      ::EnableWindow(owner, TRUE);
      ::SetFocus(owner);
    }
  }
  return WindowImplBase::HandleMessage(message, wparam, lparam);
}

void MsgForm::End(MsgBoxRet answer) {
  // Esc and a click can both arrive before the box has closed; a second answer could
  // otherwise answer the caller's next question.
  if (answered_)
    return;
  answered_ = true;
  if (ui::Control* check = FindControl(std::wstring(L"checkbox"))) {
    auto* box = dynamic_cast<ui::CheckBoxTemplate<ui::Control>*>(check);
    if (box != nullptr && box->IsVisible() && box->IsSelected())
      answer |= kMsgBoxChecked;
  }
  if (::IsWindow(GetHWND()))
    ::PostMessageW(GetHWND(), WM_CLOSE, static_cast<WPARAM>(answer), 0);
  if (callback_) {
    // The callback is copied into the task so the task does not touch the form, which may already
    // be deleted when the task runs.
    Callback callback = callback_;
    velt::ThreadRegistry::PostTask(velt::kThreadUI, [callback, answer]() { callback(answer); });
  }
}

}  // namespace setup
