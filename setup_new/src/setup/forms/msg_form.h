#ifndef SETUP_FORMS_MSG_FORM_H_
#define SETUP_FORMS_MSG_FORM_H_

#include <functional>
#include <string>

#include "ui/core/window_impl_base.h"

namespace setup {

// The answer of a MsgForm: 0 closed (close button or Esc), 1, 2 or 4 for "button_1" ...
// "button_3"; 0x40 is added when its check box is ticked.
using MsgBoxRet = int;
constexpr MsgBoxRet kMsgBoxClosed = 0;
constexpr MsgBoxRet kMsgBoxButton1 = 1;
constexpr MsgBoxRet kMsgBoxButton2 = 2;
constexpr MsgBoxRet kMsgBoxButton3 = 4;
constexpr MsgBoxRet kMsgBoxChecked = 0x40;

// The setup programs' skinned message box: a title, an icon by kind, a text, an optional path
// line and second text, up to three buttons. It is not modal: Show returns at once, the owner is
// disabled while the box is open, and the answer reaches the callback later as a task on
// thread 1 - exactly once, however many answers the user gives before the box has closed.
//
// Thread: thread 1 only. Make it with Create; it deletes itself after its final message.
class MsgForm : public ui::WindowImplBase {
 public:
  enum IconType { kQuestion = 0, kInformation = 1, kWarning = 2, kError = 3, kOk = 4 };
  using Callback = std::function<void(MsgBoxRet)>;

  static MsgForm* Create();

  MsgForm& SetTitle(const std::wstring& id);
  // |is_id| false shows |text| as it is.
  MsgForm& SetContent(const std::wstring& text, bool is_id);
  MsgForm& SetIcon(IconType type);
  MsgForm& SetPath(const std::wstring& path);
  MsgForm& SetSubText(const std::wstring& text);
  // At most three; later ones are ignored.
  MsgForm& AddButton(const std::wstring& text_id, bool secondary);
  // Creates and shows the box; returns 1.
  int Show(HWND owner, Callback callback);

  // Closes the box and posts |answer| to the callback (only the first answer counts).
  void End(MsgBoxRet answer);

  std::wstring GetWindowClassName() const override { return L"MsgForm"; }
  UINT GetClassStyle() const override { return CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS; }
  std::wstring GetSkinFolder() override { return L"form"; }
  std::wstring GetSkinFile() override { return L"msgbox.xml"; }
  void InitWindow() override;
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

  static const wchar_t* IconFile(int type);

 private:
  struct Button {
    std::wstring text;
    bool secondary = false;
  };

  MsgForm() = default;
  bool Notify(ui::EventArgs* event);
  // Fills a text and sets its height to the text's; returns that height.
  int FitRichEdit(const wchar_t* name, const std::wstring& text);
  void GrowToFit(int text_height);

  std::wstring title_;
  int icon_ = kQuestion;
  std::wstring content_;
  std::wstring path_;
  std::wstring sub_text_;
  bool content_is_id_ = true;
  Button buttons_[3];
  int button_count_ = 0;
  Callback callback_;
  bool answered_ = false;
};

}  // namespace setup

#endif  // SETUP_FORMS_MSG_FORM_H_
