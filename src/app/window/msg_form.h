#ifndef APP_WINDOW_MSG_FORM_H_
#define APP_WINDOW_MSG_FORM_H_

#include <windows.h>

#include <functional>
#include <string>

#include "app/window/msg_box_ret.h"
#include "app/window/window_ex.h"

// The client's skinned message box: an icon of one of five kinds, a title, a text that grows to
// fit, an optional check box and up to three buttons whose captions come from the language file.
// The answer goes to a callback once.
//
// Use: new, fill the fields, Create (registers it as "MsgForm"), place, ApplyTexts, show. An open
// box may be filled again and ApplyTexts called again to change it in place.
class MsgForm : public WindowEx {
 public:
  enum IconType : int { kQuestion = 0, kInformation = 1, kWarning = 2, kError = 3, kOk = 4 };
  static constexpr int kMaxButtons = 3;
  static constexpr wchar_t kWhiteButtonClass[] = L"btn_global_white_80x30";

  struct ButtonInfo {
    std::wstring text;  // a language id
    bool white = false;
  };
  using Callback = std::function<void(MsgBoxRet)>;

  MsgForm() = default;

  // The icon file of |type| in the box's skin folder; the question icon for an unknown type.
  static const wchar_t* IconFile(int type);

  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  std::wstring GetWindowClassName() const override { return L"MsgForm"; }
  void InitWindow() override;
  std::wstring GetSkinFolder() override { return L"msgbox"; }
  std::wstring GetSkinFile() override { return L"msgbox.xml"; }
  std::wstring GetWindowId() const override { return L"MsgForm"; }

  // Listener of every event under the root; only clicks answer.
  virtual bool Notify(ui::EventArgs* event);

  // Shows the texts (ids looked up), icon, check box and buttons.
  void ApplyTexts();
  void ShowContent();
  void ShowButtons();
  // Closes the box with |answer| (plus the ticked check box) and tells the callback.
  void End(int answer);

  // Fields, filled by the caller before ApplyTexts.
  std::wstring title;
  int icon_type = kQuestion;
  std::wstring content;
  bool title_is_id = true;
  bool content_is_id = true;
  bool has_check_box = false;
  std::wstring check_box_text;  // a language id
  bool check_box_checked = false;
  ButtonInfo buttons[kMaxButtons];
  int button_count = 0;
  Callback callback;
};

#endif  // APP_WINDOW_MSG_FORM_H_
