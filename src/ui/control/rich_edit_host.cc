/*
 * Implements the callback interface through which the windowless rich-edit engine reaches its
 * RichEdit owner. Init builds the character and paragraph formats from the owner's font, colour,
 * limit and create style, then creates the engine's text services and gives them any initial text.
 * The engine then asks the host for its DC, rectangles, formats and property bits. Its scroll,
 * caret, timer, capture, invalidate and notify requests are forwarded to the owner and its scroll
 * bars. Init sets the reference count to 1, Release deletes the host at zero, and the destructor
 * deactivates and releases the services.
 */
#include "ui/control/rich_edit_host.h"

#include <cwchar>

#include "ui/control/rich_edit.h"
#include "ui/control/scroll_bar.h"
#include "ui/core/global_resources.h"
#include "ui/core/window.h"

namespace ui {

namespace {

// Units per inch of the HIMETRIC extent that SetClientRect reports to the engine.
constexpr int kHimetricPerInch = 2540;
// Twips per inch, used to turn a pixel font height into the engine's yHeight.
constexpr int kTwipsPerInch = 1440;
// Used when there is no DC or GetDeviceCaps returns 0.
constexpr int kDefaultDpi = 96;
constexpr LONG kFirstTabTwips = 720;
// Bold, italic, underline, size, colour, face, offset, charset.
constexpr DWORD kCharFormatMask = 0xF8000007;
// Which PARAFORMAT2 fields the engine takes from para_format_.
constexpr DWORD kParaFormatMask = 0x8001003F;
// WS_VSCROLL, WS_HSCROLL, ES_AUTOVSCROLL, ES_AUTOHSCROLL, ES_DISABLENOSCROLL.
constexpr DWORD kScrollStyleMask = 0x3020C0;

// Keeps the low 24 bits and drops alpha, e.g. 0xFF336699 gives RGB(0x33, 0x66, 0x99).
COLORREF ArgbToColorRef(DWORD argb) {
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

int DpiOf(HDC dc, int index) {
  const int dpi = dc != nullptr ? ::GetDeviceCaps(dc, index) : 0;
  return dpi == 0 ? kDefaultDpi : dpi;
}

}  // namespace

CTxtWinHost::CTxtWinHost() = default;

// Takes the services out of in-place mode, then drops the reference to them that Init obtained.
CTxtWinHost::~CTxtWinHost() {
  if (services_ != nullptr) {
    services_->OnTxInPlaceDeactivate();
    services_->Release();
    services_ = nullptr;
  }
}

HWND CTxtWinHost::GetHWND() const {
  Window* window = owner_ != nullptr ? owner_->GetWindow() : nullptr;
  return window != nullptr ? window->GetHWND() : nullptr;
}

// The window's paint DC is preferred so the engine draws into the off-screen buffer; otherwise one
// screen-compatible memory DC is created and reused.
HDC CTxtWinHost::GetDrawDC() {
  Window* window = owner_ != nullptr ? owner_->GetWindow() : nullptr;
  if (window != nullptr && window->GetPaintDC() != nullptr)
    return window->GetPaintDC();
  if (!fallback_dc_.IsValid())
    fallback_dc_ = velt::CreateCompatibleDC(nullptr);
  return fallback_dc_.Get();
}

int CTxtWinHost::DeviceDpiY() {
  return DpiOf(GetDrawDC(), LOGPIXELSY);
}

// A null font or a failed GetObjectW leaves the format unchanged. A negative lfHeight is a pixel
// height: -16 at 96 dpi gives -16 * -1440 / 96 = 240 twips.
void CTxtWinHost::ApplyFontToCharFormat(HFONT font) {
  LOGFONTW lf = {};
  if (font == nullptr || ::GetObjectW(font, sizeof(lf), &lf) == 0)
    return;
  char_format_.yHeight = lf.lfHeight * -kTwipsPerInch / DeviceDpiY();
  if (lf.lfWeight >= FW_BOLD)
    char_format_.dwEffects |= CFE_BOLD;
  if (lf.lfItalic)
    char_format_.dwEffects |= CFE_ITALIC;
  if (lf.lfUnderline)
    char_format_.dwEffects |= CFE_UNDERLINE;
  char_format_.bCharSet = lf.lfCharSet;
  char_format_.bPitchAndFamily = lf.lfPitchAndFamily;
  // Copies at most 31 characters and terminates explicitly, since wcsncpy does not when the source
  // fills the limit.
  wcsncpy(char_format_.szFaceName, lf.lfFaceName, LF_FACESIZE - 1);
  char_format_.szFaceName[LF_FACESIZE - 1] = 0;
}

bool CTxtWinHost::Init(RichEdit* owner, const CREATESTRUCTW* create) {
  owner_ = owner;
  // The single reference held by whoever created the host.
  references_ = 1;
  char_format_ = CHARFORMAT2W{};
  char_format_.cbSize = sizeof(CHARFORMAT2W);
  char_format_.dwMask = kCharFormatMask;
  ApplyFontToCharFormat(GlobalResources::GetFont(owner->GetFont()));
  char_format_.yOffset = 0;
  char_format_.crTextColor = ArgbToColorRef(GlobalResources::GetTextColor(owner->GetTextColor()));

  para_format_ = PARAFORMAT2{};
  para_format_.cbSize = sizeof(PARAFORMAT2);
  para_format_.dwMask = kParaFormatMask;
  para_format_.wAlignment = PFA_LEFT;
  para_format_.cTabCount = 1;
  para_format_.rgxTabs[0] = kFirstTabTwips;

  // Without a create struct the style stays multi-line, and word wrap and in-place activation stay
  // off.
  style_ = ES_MULTILINE;
  SetFlag(kRich, owner->IsRich());
  max_length_ = owner->GetLimitText();
  if (create != nullptr) {
    style_ = create->style;
    // Wraps words only when neither horizontal scrolling style is set.
    SetFlag(kWordWrap, (style_ & (WS_HSCROLL | ES_AUTOHSCROLL)) == 0);
    // ES_CENTER takes precedence over ES_RIGHT.
    if (style_ & ES_CENTER)
      para_format_.wAlignment = PFA_CENTER;
    else if (style_ & ES_RIGHT)
      para_format_.wAlignment = PFA_RIGHT;
    SetFlag(kInPlaceActive, true);
  }
  // Formats and flags are filled in first, so the engine's getters already have answers once the
  // services exist.
  services_ = CreateTextServicesFor(this);
  if (services_ == nullptr)
    return false;
  if (create != nullptr && create->lpszName != nullptr &&
      FAILED(services_->TxSetText(create->lpszName)))
    return false;
  return true;
}

// Null fonts are ignored; otherwise the engine is told to re-read the character format.
void CTxtWinHost::SetFont(HFONT font) {
  if (font == nullptr)
    return;
  ApplyFontToCharFormat(font);
  if (services_ != nullptr)
    services_->OnTxPropertyBitsChange(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
}

// Per-axis DPI turns pixels into HIMETRIC; 300x100 pixels at 96 dpi gives MulDiv results of 7938 x
// 2646.
void CTxtWinHost::SetClientRect(const RECT& rect) {
  client_rect_ = rect;
  HDC dc = GetDrawDC();
  extent_.cx = ::MulDiv(rect.right - rect.left, kHimetricPerInch, DpiOf(dc, LOGPIXELSX));
  extent_.cy = ::MulDiv(rect.bottom - rect.top, kHimetricPerInch, DpiOf(dc, LOGPIXELSY));
  if (services_ != nullptr)
    services_->OnTxPropertyBitsChange(TXTBIT_VIEWINSETCHANGE, TXTBIT_VIEWINSETCHANGE);
}

// Alignment 0 returns the client rect. Otherwise the text's natural height at the client width is
// measured. Alignment 1 centres it and any other value bottom-aligns it. With a client height of
// 100 and text 40 high, the shift is 30 or 60. Taller text gives a negative shift.
void CTxtWinHost::GetControlRect(RECT* out) {
  *out = client_rect_;
  const int alignment = owner_ != nullptr ? owner_->GetTextVerAlignType() : 0;
  if (alignment == 0 || services_ == nullptr)
    return;
  const SIZEL any = {-1, -1};
  LONG width = client_rect_.right - client_rect_.left;
  LONG height = 0;
  services_->TxGetNaturalSize(DVASPECT_CONTENT, GetDrawDC(), nullptr, nullptr,
                              TXTNS_FITTOCONTENT, &any, &width, &height);
  const LONG client_height = client_rect_.bottom - client_rect_.top;
  const LONG shift = alignment == 1 ? (client_height - height) / 2 : client_height - height;
  ::OffsetRect(out, 0, shift);
}

// ---------------------------------------------------------------------------------------------
// IUnknown

HRESULT CTxtWinHost::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr)
    return E_POINTER;
  // Only IUnknown and ITextHost are offered, each with an added reference.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, kIidITextHost)) {
    AddRef();
    *object = static_cast<ITextHost*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CTxtWinHost::AddRef() {
  return static_cast<ULONG>(++references_);
}

ULONG CTxtWinHost::Release() {
  // The count is kept in a local because members must not be read after delete this.
  const LONG count = --references_;
  if (count == 0)
    delete this;
  return static_cast<ULONG>(count);
}

// ---------------------------------------------------------------------------------------------
// ITextHost

HDC CTxtWinHost::TxGetDC() {
  return GetDrawDC();
}

// Nothing to release: the DC belongs to the window or to fallback_dc_.
INT CTxtWinHost::TxReleaseDC(HDC) {
  return 1;
}

// The control's own scroll bars are shown by its layout, so the request is accepted without
// action.
WINBOOL CTxtWinHost::TxShowScrollBar(INT, WINBOOL) {
  return TRUE;
}

// Disabling both arrows empties that bar's range. The layout is rerun either way at the current
// position so bar visibility follows.
WINBOOL CTxtWinHost::TxEnableScrollBar(INT which, INT arrows) {
  if (arrows == ESB_DISABLE_BOTH) {
    if ((which == SB_VERT || which == SB_BOTH) && owner_->GetVerticalScrollBar() != nullptr)
      owner_->GetVerticalScrollBar()->SetScrollRange(0);
    if ((which == SB_HORZ || which == SB_BOTH) && owner_->GetHorizontalScrollBar() != nullptr)
      owner_->GetHorizontalScrollBar()->SetScrollRange(0);
  }
  owner_->SetPos(owner_->GetPos(true));
  return TRUE;
}

// The engine's range covers the whole content, while the bar's range is only the hidden part.
// Content 0..500 in a 200-pixel-high client gives 300, and anything under 1 becomes 0. Layout is
// rerun only when a bar goes from empty to non-empty.
WINBOOL CTxtWinHost::TxSetScrollRange(INT bar, LONG min_pos, INT max_pos, WINBOOL) {
  if (bar == SB_VERT) {
    ScrollBar* vertical = owner_->GetVerticalScrollBar();
    if (vertical == nullptr)
      return TRUE;
    int range = max_pos - min_pos - (client_rect_.bottom - client_rect_.top);
    if (range < 1)
      range = 0;
    const bool was_hidden = vertical->GetScrollRange() == 0;
    vertical->SetScrollRange(range);
    if (range > 0 && was_hidden)
      owner_->SetPos(owner_->GetPos(true));
  } else if (bar == SB_HORZ) {
    ScrollBar* horizontal = owner_->GetHorizontalScrollBar();
    if (horizontal == nullptr)
      return TRUE;
    const int range = max_pos - min_pos - (client_rect_.right - client_rect_.left);
    if (range < 1) {
      horizontal->SetScrollRange(0);
      return TRUE;
    }
    const bool was_hidden = horizontal->GetScrollRange() == 0;
    horizontal->SetScrollRange(range);
    if (was_hidden)
      owner_->SetPos(owner_->GetPos(true));
  }
  return TRUE;
}

WINBOOL CTxtWinHost::TxSetScrollPos(INT bar, INT pos, WINBOOL) {
  if (bar == SB_VERT && owner_->GetVerticalScrollBar() != nullptr)
    owner_->GetVerticalScrollBar()->SetScrollPos(pos);
  else if (bar == SB_HORZ && owner_->GetHorizontalScrollBar() != nullptr)
    owner_->GetHorizontalScrollBar()->SetScrollPos(pos);
  return TRUE;
}

// A null rect means the whole client rect. The owner's scroll offset is subtracted to get window
// coordinates before invalidating.
void CTxtWinHost::TxInvalidateRect(LPCRECT rect, WINBOOL) {
  Window* window = owner_->GetWindow();
  if (window == nullptr)
    return;
  RECT invalid = rect != nullptr ? *rect : client_rect_;
  const POINT offset = owner_->GetScrollOffset();
  ::OffsetRect(&invalid, -offset.x, -offset.y);
  window->Invalidate(invalid);
}

void CTxtWinHost::TxViewChange(WINBOOL) {}

// The caret bitmap is ignored; only the size is kept, because RichEdit paints its own caret.
WINBOOL CTxtWinHost::TxCreateCaret(HBITMAP, INT width, INT height) {
  owner_->SetCaretSize(width, height);
  return TRUE;
}

WINBOOL CTxtWinHost::TxShowCaret(WINBOOL) {
  return TRUE;
}

// The caret shows only while the selection is empty.
WINBOOL CTxtWinHost::TxSetCaretPos(INT x, INT y) {
  owner_->SetCaretPos(x, y);
  long start = 0;
  long end = 0;
  owner_->GetSel(start, end);
  owner_->SetCaretVisible(start == end);
  return TRUE;
}

// The owner runs the timer; kTimer just records that the engine has one.
WINBOOL CTxtWinHost::TxSetTimer(UINT id, UINT timeout) {
  SetFlag(kTimer, true);
  owner_->SetTimer(id, timeout);
  return TRUE;
}

void CTxtWinHost::TxKillTimer(UINT id) {
  owner_->KillTimer(id);
  SetFlag(kTimer, false);
}

void CTxtWinHost::TxScrollWindowEx(INT, INT, LPCRECT, LPCRECT, HRGN, LPRECT, UINT) {}

// Capture is set only with a window but released unconditionally.
void CTxtWinHost::TxSetCapture(WINBOOL capture) {
  Window* window = owner_->GetWindow();
  if (capture) {
    if (window != nullptr)
      ::SetCapture(window->GetHWND());
  } else {
    ::ReleaseCapture();
  }
  SetFlag(kCaptured, capture != FALSE);
}

// Focus goes to the owner control rather than the window.
void CTxtWinHost::TxSetFocus() {
  owner_->SetFocus();
}

void CTxtWinHost::TxSetCursor(HCURSOR cursor, WINBOOL) {
  ::SetCursor(cursor);
}

WINBOOL CTxtWinHost::TxScreenToClient(LPPOINT point) {
  return ::ScreenToClient(GetHWND(), point);
}

WINBOOL CTxtWinHost::TxClientToScreen(LPPOINT point) {
  return ::ClientToScreen(GetHWND(), point);
}

HRESULT CTxtWinHost::TxActivate(LONG*) {
  return S_OK;
}

HRESULT CTxtWinHost::TxDeactivate(LONG) {
  return S_OK;
}

// Returns the rect shifted for vertical alignment, not the raw client rect.
HRESULT CTxtWinHost::TxGetClientRect(LPRECT rect) {
  *rect = client_rect_;
  GetControlRect(rect);
  return S_OK;
}

// No inset: text uses the whole client rect.
HRESULT CTxtWinHost::TxGetViewInset(LPRECT rect) {
  *rect = RECT{0, 0, 0, 0};
  return S_OK;
}

// The CHARFORMAT2W is handed out as its base type; cbSize set in Init tells the engine its real
// size.
HRESULT CTxtWinHost::TxGetCharFormat(const CHARFORMATW** format) {
  *format = reinterpret_cast<const CHARFORMATW*>(&char_format_);
  return S_OK;
}

HRESULT CTxtWinHost::TxGetParaFormat(const PARAFORMAT** format) {
  *format = reinterpret_cast<const PARAFORMAT*>(&para_format_);
  return S_OK;
}

COLORREF CTxtWinHost::TxGetSysColor(int index) {
  return ::GetSysColor(index);
}

HRESULT CTxtWinHost::TxGetBackStyle(TXTBACKSTYLE* style) {
  *style = HasFlag(kTransparent) ? TXTBACK_TRANSPARENT : TXTBACK_OPAQUE;
  return S_OK;
}

HRESULT CTxtWinHost::TxGetMaxLength(DWORD* length) {
  *length = max_length_;
  return S_OK;
}

HRESULT CTxtWinHost::TxGetScrollBars(DWORD* bars) {
  *bars = style_ & kScrollStyleMask;
  return S_OK;
}

HRESULT CTxtWinHost::TxGetPasswordChar(TCHAR* ch) {
  *ch = password_char_;
  return S_OK;
}

HRESULT CTxtWinHost::TxGetAcceleratorPos(LONG* cp) {
  *cp = accelerator_pos_;
  return S_OK;
}

HRESULT CTxtWinHost::TxGetExtent(LPSIZEL extent) {
  *extent = extent_;
  return S_OK;
}

HRESULT CTxtWinHost::OnTxCharFormatChange(const CHARFORMATW*) {
  return S_OK;
}

HRESULT CTxtWinHost::OnTxParaFormatChange(const PARAFORMAT*) {
  return S_OK;
}

// Built from style_ and the host flags, then reduced to the bits the engine asked about. Selection
// is hidden unless ES_NOHIDESEL is set.
HRESULT CTxtWinHost::TxGetPropertyBits(DWORD mask, DWORD* bits) {
  DWORD result = 0;
  if (HasFlag(kRich))
    result |= TXTBIT_RICHTEXT;
  if (style_ & ES_MULTILINE)
    result |= TXTBIT_MULTILINE;
  if (style_ & ES_READONLY)
    result |= TXTBIT_READONLY;
  if (style_ & ES_PASSWORD)
    result |= TXTBIT_USEPASSWORD;
  if (!(style_ & ES_NOHIDESEL))
    result |= TXTBIT_HIDESELECTION;
  if (HasFlag(kSaveSelection))
    result |= TXTBIT_SAVESELECTION;
  if (HasFlag(kAutoWordSel))
    result |= TXTBIT_AUTOWORDSEL;
  if (HasFlag(kWordWrap))
    result |= TXTBIT_WORDWRAP;
  if (HasFlag(kAllowBeep))
    result |= TXTBIT_ALLOWBEEP;
  *bits = result & mask;
  return S_OK;
}

HRESULT CTxtWinHost::TxNotify(DWORD code, void* data) {
  // A resize request keeps the aligned rect's top-left and takes the requested width and height.
  // Every notification, resize included, then goes to the owner.
  if (code == EN_REQUESTRESIZE && data != nullptr) {
    const REQRESIZE* request = static_cast<const REQRESIZE*>(data);
    RECT rect = {0, 0, 0, 0};
    GetControlRect(&rect);
    rect.right = rect.left + request->rc.right;
    rect.bottom = rect.top + request->rc.bottom;
    SetClientRect(rect);
  }
  owner_->OnTxNotify(code, data);
  return S_OK;
}

// No input-method context is provided.
HIMC CTxtWinHost::TxImmGetContext() {
  return nullptr;
}

void CTxtWinHost::TxImmReleaseContext(HIMC) {}

HRESULT CTxtWinHost::TxGetSelectionBarWidth(LONG* width) {
  *width = selection_bar_width_;
  return S_OK;
}

}  // namespace ui
