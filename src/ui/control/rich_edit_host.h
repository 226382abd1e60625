#ifndef UI_CONTROL_RICH_EDIT_HOST_H_
#define UI_CONTROL_RICH_EDIT_HOST_H_

#include <windows.h>

#include "base/win/scoped_hdc.h"
#include "ui/control/text_services.h"

namespace ui {

class RichEdit;

// Binds one windowless rich-edit engine to one RichEdit. The engine stores, edits, lays out and
// draws the text; the host answers its questions (device context, client rectangle, formats,
// property bits, scroll bars, caret, timers, capture, cursor, focus) from the control, its window
// and its scroll bars. Reference counted: the control holds the first reference.
class CTxtWinHost : public ITextHost {
 public:
  // Bits of the host's flag word.
  enum Flag : DWORD {
    kAutoWordSel = 1u << 0,
    kWordWrap = 1u << 1,
    kAllowBeep = 1u << 2,
    kRich = 1u << 3,
    kSaveSelection = 1u << 4,
    kInPlaceActive = 1u << 5,
    kTransparent = 1u << 6,
    kTimer = 1u << 7,
    kCaptured = 1u << 8,
  };
  // What a password edit shows for each character.
  static constexpr WCHAR kPasswordChar = L'*';

  CTxtWinHost();
  CTxtWinHost(const CTxtWinHost&) = delete;
  CTxtWinHost& operator=(const CTxtWinHost&) = delete;

  // Makes the engine for |owner|; |create| (may be null) gives the style and the first text.
  bool Init(RichEdit* owner, const CREATESTRUCTW* create);
  void SetFont(HFONT font);
  void SetClientRect(const RECT& rect);
  // The rectangle the engine draws into: the client rectangle, moved for vertical alignment.
  void GetControlRect(RECT* out);
  ITextServices* GetTextServices() const { return services_; }
  const RECT& GetClientRect() const { return client_rect_; }
  CHARFORMAT2W& GetCharFormat() { return char_format_; }
  void SetMaxLength(DWORD length) { max_length_ = length; }
  DWORD GetMaxLength() const { return max_length_; }
  bool HasFlag(Flag flag) const { return (flags_ & flag) != 0; }
  void SetFlag(Flag flag, bool on) { flags_ = on ? (flags_ | flag) : (flags_ & ~flag); }
  HDC GetDrawDC();

  // IUnknown.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // ITextHost.
  HDC TxGetDC() override;
  INT TxReleaseDC(HDC dc) override;
  WINBOOL TxShowScrollBar(INT bar, WINBOOL show) override;
  WINBOOL TxEnableScrollBar(INT which, INT arrows) override;
  WINBOOL TxSetScrollRange(INT bar, LONG min_pos, INT max_pos, WINBOOL redraw) override;
  WINBOOL TxSetScrollPos(INT bar, INT pos, WINBOOL redraw) override;
  void TxInvalidateRect(LPCRECT rect, WINBOOL mode) override;
  void TxViewChange(WINBOOL update) override;
  WINBOOL TxCreateCaret(HBITMAP bitmap, INT width, INT height) override;
  WINBOOL TxShowCaret(WINBOOL show) override;
  WINBOOL TxSetCaretPos(INT x, INT y) override;
  WINBOOL TxSetTimer(UINT id, UINT timeout) override;
  void TxKillTimer(UINT id) override;
  void TxScrollWindowEx(INT dx, INT dy, LPCRECT scroll, LPCRECT clip, HRGN update_region,
                        LPRECT update, UINT flags) override;
  void TxSetCapture(WINBOOL capture) override;
  void TxSetFocus() override;
  void TxSetCursor(HCURSOR cursor, WINBOOL text) override;
  WINBOOL TxScreenToClient(LPPOINT point) override;
  WINBOOL TxClientToScreen(LPPOINT point) override;
  HRESULT TxActivate(LONG* old_state) override;
  HRESULT TxDeactivate(LONG new_state) override;
  HRESULT TxGetClientRect(LPRECT rect) override;
  HRESULT TxGetViewInset(LPRECT rect) override;
  HRESULT TxGetCharFormat(const CHARFORMATW** format) override;
  HRESULT TxGetParaFormat(const PARAFORMAT** format) override;
  COLORREF TxGetSysColor(int index) override;
  HRESULT TxGetBackStyle(TXTBACKSTYLE* style) override;
  HRESULT TxGetMaxLength(DWORD* length) override;
  HRESULT TxGetScrollBars(DWORD* bars) override;
  HRESULT TxGetPasswordChar(TCHAR* ch) override;
  HRESULT TxGetAcceleratorPos(LONG* cp) override;
  HRESULT TxGetExtent(LPSIZEL extent) override;
  HRESULT OnTxCharFormatChange(const CHARFORMATW* format) override;
  HRESULT OnTxParaFormatChange(const PARAFORMAT* format) override;
  HRESULT TxGetPropertyBits(DWORD mask, DWORD* bits) override;
  HRESULT TxNotify(DWORD code, void* data) override;
  HIMC TxImmGetContext() override;
  void TxImmReleaseContext(HIMC context) override;
  HRESULT TxGetSelectionBarWidth(LONG* width) override;

  virtual ~CTxtWinHost();

 private:
  HWND GetHWND() const;
  int DeviceDpiY();
  void ApplyFontToCharFormat(HFONT font);

  RichEdit* owner_ = nullptr;
  LONG references_ = 0;
  ITextServices* services_ = nullptr;
  DWORD style_ = ES_MULTILINE;
  DWORD flags_ = 0;
  LONG selection_bar_width_ = 0;
  DWORD max_length_ = 32767;
  RECT client_rect_ = {0, 0, 0, 0};
  SIZEL extent_ = {0, 0};
  CHARFORMAT2W char_format_ = {};
  PARAFORMAT2 para_format_ = {};
  LONG accelerator_pos_ = -1;
  WCHAR password_char_ = kPasswordChar;
  // Stands in for the window's paint DC while the control has no window.
  velt::ScopedCreateDC fallback_dc_;
};

}  // namespace ui

#endif  // UI_CONTROL_RICH_EDIT_HOST_H_
