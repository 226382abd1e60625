#ifndef UI_CONTROL_RICH_EDIT_H_
#define UI_CONTROL_RICH_EDIT_H_

#include <windows.h>

#include <map>
#include <string>

#include "base/callback/weak_callback.h"
#include "ui/core/image.h"
#include "ui/core/scrollable_box.h"
#include "ui/core/window.h"

namespace ui {

class CTxtWinHost;

// The framework's text box: single- or multi-line, plain or rich, optionally read-only,
// number-only or password, with a prompt shown while it is empty. The platform's windowless
// rich-edit engine stores, edits and draws the text through a CTxtWinHost; the control feeds it
// the window messages that concern it (as a message filter of its window), draws it into the
// window's off-screen paint DC, draws its own blinking caret and prompt, maps the engine's
// scrolling onto its scroll bars and turns some keys and notifications into events: "textchange"
// (32), "return" (36), "tab" (37), the menu (22) and "linkclick" (33, lParam pointing at the
// link's text as a std::wstring for the duration of the call).
class RichEdit : public ScrollableBox, public IUIMessageFilter {
 public:
  static constexpr int kDefaultLimit = 32767;
  static constexpr UINT kCaretBlinkMs = 500;

  RichEdit();
  ~RichEdit() override;

  // Control, Box and ScrollableBox.
  void DoInit() override;
  SIZE EstimateSize(SIZE available) override;
  void SetPos(const RECT& rect) override;
  void SetEnabled(bool enabled) override;
  void HandleEvent(EventArgs* event) override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void Paint(HDC dc, const RECT& paint) override;
  void PaintStateImage(HDC dc) override;
  void SetScrollPos(SIZE pos) override;
  void ScrollPageUp() override;
  void ScrollPageDown() override;
  void ScrollToTop() override;
  void ScrollLineLeft() override;
  void ScrollLineRight() override;
  void ScrollPageLeft() override;
  void ScrollPageRight() override;
  void ScrollToLeftEdge() override;
  void ScrollToRightEdge() override;

  // IUIMessageFilter: the window's messages before its own handling.
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

  virtual void SetTextColor(const std::wstring& color);
  virtual std::string GetUTF8Text();
  virtual void SetUTF8Text(const std::string& text);
  // Every message for the engine goes through here; S_FALSE without an engine.
  virtual HRESULT TxSendMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
  virtual void OnTextChange();
  virtual void OnTxNotify(DWORD code, void* data);

  std::wstring GetText();
  // Before the engine exists the text is kept for it; afterwards it replaces the whole text.
  void SetText(const std::wstring& text);
  int GetFont() const { return font_; }
  void SetFont(int index);
  // The natural size of the text for |width| (negative counts as 0); |height| is not used.
  SIZE GetNaturalSize(int width, int height);
  void GetSel(long& start, long& end);
  void ReplaceSel(const std::wstring& text, bool can_undo);
  std::wstring GetSelText();
  void SetPromptText(const std::wstring& text);
  void SetPromptTextId(const std::wstring& id);
  // The prompt text, else the language string of the prompt text id.
  std::wstring GetPromptText() const;
  int GetLimitText() const { return limit_; }
  // Changes the maximum length and tells the engine.
  void SetLimitText(int limit);
  bool SetCaretVisible(bool show);
  // A repeating engine timer; an existing timer of |id| is replaced.
  void SetTimer(UINT id, UINT elapse_ms);
  void KillTimer(UINT id);

  // What the engine and its host read.
  CTxtWinHost* GetTextHost() const { return host_; }
  DWORD GetStyle() const { return style_; }
  bool IsRich() const { return rich_; }
  bool IsReadOnly() const { return read_only_; }
  bool IsPassword() const { return password_; }
  bool IsNumberOnly() const { return number_only_; }
  bool IsWantTab() const { return want_tab_; }
  bool IsWantReturnMsg() const { return want_return_msg_; }
  bool IsReturnMsgWantCtrl() const { return return_msg_want_ctrl_; }
  int GetTextVerAlignType() const { return text_vertical_alignment_; }
  const std::wstring& GetTextColor() const { return text_color_; }
  bool IsCaretShown() const { return caret_blink_on_; }
  POINT GetCaretPos() const { return caret_pos_; }
  void SetCaretPos(int x, int y) { caret_pos_ = POINT{x, y}; }
  void SetCaretSize(int width, int height) { caret_size_ = SIZE{width, height}; }
  // The text area: the control less the layout padding and the visible bars.
  RECT GetTextRect() const;

  // The number of display cells of |text|: printable ASCII counts 1, anything else 2.
  static int WidthCount(const std::wstring& text);
  // The part of |text| whose width count fits into |room|.
  static std::wstring CutToWidth(const std::wstring& text, int room);

 protected:
  void PaintCaret(HDC dc);
  void PaintPromptText(HDC dc);
  bool IsFocusedEdit() const;
  LRESULT OnFocusedChar(WPARAM wparam, bool& handled, bool* consumed);
  LRESULT OnPaste();
  void ActivateInPlace();
  int GetTextLength();
  void SendScroll(UINT message, WORD code, WORD position = 0);
  // Gives the engine a text area of |text|; a sideways-scrolling edit whose area changed width
  // scrolls its view again for the new width.
  void SetTextArea(const RECT& text);

  CTxtWinHost* host_ = nullptr;
  bool want_tab_ = true;
  bool want_return_msg_ = false;
  bool return_msg_want_ctrl_ = false;
  bool rich_ = false;
  bool read_only_ = false;
  bool password_ = false;
  bool number_only_ = false;
  bool initialised_ = false;
  bool prompt_mode_ = false;
  bool caret_blink_on_ = false;
  bool ime_composing_ = false;
  POINT caret_pos_ = {0, 0};
  SIZE caret_size_ = {0, 0};
  int font_ = 1;
  int limit_ = kDefaultLimit;
  DWORD style_ = ES_MULTILINE;
  int text_vertical_alignment_ = 0;
  std::wstring text_color_;
  std::wstring normal_text_color_;
  std::wstring disabled_text_color_;
  std::wstring prompt_color_;
  std::wstring text_;
  std::wstring prompt_text_;
  std::wstring prompt_text_id_;
  velt::WeakCallbackFlag caret_flag_;
  std::map<UINT, velt::WeakCallbackFlag> engine_timers_;
  Image focused_image_;
};

}  // namespace ui

#endif  // UI_CONTROL_RICH_EDIT_H_
