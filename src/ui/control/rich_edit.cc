/*
 * Hosts a windowless rich-text engine (ITextServices behind CTxtWinHost) inside a scrollable box.
 * DoInit creates the host once, and from then on text, selection, limits and scrolling go through
 * TxSendMessage, which returns S_FALSE while there is no host. Raw window messages reach
 * HandleMessage because the edit registers as a message filter; it filters them by visibility,
 * focus, hit position and capture, shifts coordinates by the scroll offset and forwards them to
 * the engine. Control events handle focus, the cursor and the caret. Caret blinking and
 * engine-requested timers run through TimerManager behind weak flags, which are invalidated to
 * cancel them.
 */
#include "ui/control/rich_edit.h"

#include <imm.h>
#include <windowsx.h>

#include <algorithm>
#include <vector>

#include "base/util/string_util.h"
#include "ui/control/rich_edit_host.h"
#include "ui/control/scroll_bar.h"
#include "ui/core/global_resources.h"
#include "ui/core/multi_language.h"
#include "ui/core/painter.h"
#include "ui/layout/layout.h"
#include "ui/utils/clipboard_text.h"
#include "ui/utils/timer_manager.h"
#include "ui/utils/ui_string_util.h"

namespace ui {

namespace {

constexpr UINT kCodePageUtf16 = 1200;
// Left, top, no clipping.
constexpr UINT kPromptTextStyle = 0x100;
constexpr DWORD kCaretColor = 0xFF000000;

bool IsMouseMessage(UINT message) {
  return message >= WM_MOUSEFIRST && message <= WM_MOUSEWHEEL;
}

bool IsKeyMessage(UINT message) {
  return message >= 0x100 && message <= 0x109;
}

// Width rules count these characters as one unit and every other character as two.
bool IsPrintableAscii(wchar_t ch) {
  return ch >= 0x20 && ch <= 0x7E;
}

// The top byte of ARGB is dropped: 0xFF102030 becomes RGB(0x10, 0x20, 0x30).
COLORREF ArgbToColorRef(DWORD argb) {
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

}  // namespace

RichEdit::RichEdit() : ScrollableBox(std::make_unique<Layout>()) {
  // Visible bars take room from the text area.
  bars_float_ = false;
  // All three colour names start out equal, so SetTextColor's early return also covers the first
  // switch between the enabled and disabled states.
  text_color_ = GlobalResources::GetDefaultTextColor();
  normal_text_color_ = text_color_;
  disabled_text_color_ = text_color_;
  // Right clicks go to the engine; the window sends the edit no context-menu event.
  SetTrait(ControlTrait::kOwnContextMenu);
}

RichEdit::~RichEdit() {
  // The caret timer is cancelled first, so no blink callback can run on a destroyed edit.
  caret_flag_.Invalidate();
  if (host_ != nullptr) {
    CTxtWinHost* host = host_;
    // host_ is cleared before Release, so any TxSendMessage reached during the release finds no
    // host and returns S_FALSE.
    host_ = nullptr;
    host->Release();
    if (window_ != nullptr)
      window_->RemoveMessageFilter(this);
  }
  // Clearing the flags cancels any engine timers still pending.
  engine_timers_.clear();
}

// ---------------------------------------------------------------------------------------------
// Engine

void RichEdit::DoInit() {
  // Runs once; even when the host fails to start, initialised_ is set, so there is no retry, and
  // later SetText calls reach an absent host.
  if (initialised_)
    return;
  // style_ and text_ reach the engine here, so style attributes must be set before initialisation
  // to take effect in the engine.
  CREATESTRUCTW create = {};
  create.style = static_cast<LONG>(style_);
  create.lpszName = text_.c_str();
  auto* host = new CTxtWinHost();
  // The edit draws over its own background: the engine must know that from its creation, as
  // some engines read the back style only then.
  host->SetFlag(CTxtWinHost::kTransparent, true);
  // The host is reference counted: a failed Init is undone with Release rather than delete.
  if (host->Init(this, &create)) {
    host_ = host;
  } else {
    host->Release();
  }
  if (host_ != nullptr) {
    ITextServices* services = host_->GetTextServices();
    host_->SetFlag(CTxtWinHost::kTransparent, true);
    services->OnTxPropertyBitsChange(TXTBIT_BACKSTYLECHANGE, 0);
    LRESULT ignored = 0;
    services->TxSendMessage(EM_SETLANGOPTIONS, 0, 0, &ignored);
    // The event mask asks for change notifications, which OnTxNotify turns into TextChange events.
    services->TxSendMessage(EM_SETEVENTMASK, 0, ENM_CHANGE, &ignored);
    ActivateInPlace();
    if (window_ != nullptr)
      window_->AddMessageFilter(this);
    // Scroll ranges start at 0; SetPos places a bar only after its range becomes non-zero.
    if (vertical_bar_)
      vertical_bar_->SetScrollRange(0);
    if (horizontal_bar_)
      horizontal_bar_->SetScrollRange(0);
  }
  initialised_ = true;
}

void RichEdit::ActivateInPlace() {
  // The flag is set before the call, so host queries made during activation already see the edit
  // as active, and it is cleared again if activation fails.
  host_->SetFlag(CTxtWinHost::kInPlaceActive, true);
  if (FAILED(host_->GetTextServices()->OnTxInPlaceActivate(nullptr)))
    host_->SetFlag(CTxtWinHost::kInPlaceActive, false);
}

HRESULT RichEdit::TxSendMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  if (host_ == nullptr)
    return S_FALSE;
  // Enter becomes a Return event instead of a newline only with Shift up and with Ctrl matching
  // return_msg_want_ctrl_: when that is false, plain Enter sends Return and Ctrl+Enter goes to the
  // engine.
  if (message == WM_KEYDOWN && LOWORD(wparam) == VK_RETURN && want_return_msg_ &&
      ::GetAsyncKeyState(VK_SHIFT) >= 0 &&
      (::GetAsyncKeyState(VK_CONTROL) < 0) == return_msg_want_ctrl_) {
    SendWindowEvent(EventType::Return);
    return S_OK;
  }
  // Callers may pass a null result; the engine always gets somewhere to write.
  LRESULT scratch = 0;
  return host_->GetTextServices()->TxSendMessage(message, wparam, lparam,
                                                 result != nullptr ? result : &scratch);
}

int RichEdit::GetTextLength() {
  GETTEXTLENGTHEX length = {GTL_DEFAULT, kCodePageUtf16};
  LRESULT result = 0;
  // Any failure, including having no host, counts as an empty text.
  if (TxSendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0, &result) != S_OK)
    return 0;
  return static_cast<int>(result);
}

std::wstring RichEdit::GetText() {
  if (host_ == nullptr)
    return std::wstring();
  const int length = GetTextLength();
  // One extra zero-filled slot keeps the text terminated; cb is in bytes and includes it.
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, 0);
  GETTEXTEX request = {};
  request.cb = static_cast<DWORD>((length + 1) * sizeof(wchar_t));
  request.flags = GT_DEFAULT;
  request.codepage = kCodePageUtf16;
  LRESULT copied = 0;
  TxSendMessage(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&request),
                reinterpret_cast<LPARAM>(buffer.data()), &copied);
  return std::wstring(buffer.data());
}

void RichEdit::SetText(const std::wstring& text) {
  text_ = text;
  // Before initialisation only text_ is kept; DoInit hands it to the engine as the window name.
  if (!initialised_)
    return;
  // Selects everything and replaces it without undo.
  CHARRANGE all = {0, -1};
  TxSendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all), nullptr);
  TxSendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()), nullptr);
}

std::string RichEdit::GetUTF8Text() {
  return velt::UTF16ToUTF8(GetText());
}

void RichEdit::SetUTF8Text(const std::string& text) {
  SetText(velt::UTF8ToUTF16(text));
}

void RichEdit::SetFont(int index) {
  // The index is kept even without a host; PaintPromptText draws with it too.
  font_ = index;
  if (host_ != nullptr)
    host_->SetFont(GlobalResources::GetFont(index));
}

void RichEdit::SetTextColor(const std::wstring& color) {
  if (text_color_ == color)
    return;
  text_color_ = color;
  if (host_ == nullptr)
    return;
  // The name is resolved to ARGB, its alpha is dropped, and the engine is told that the character
  // format changed.
  host_->GetCharFormat().crTextColor = ArgbToColorRef(GlobalResources::GetTextColor(color));
  host_->GetTextServices()->OnTxPropertyBitsChange(TXTBIT_CHARFORMATCHANGE,
                                                   TXTBIT_CHARFORMATCHANGE);
}

void RichEdit::SetLimitText(int limit) {
  limit_ = limit;
  if (host_ == nullptr)
    return;
  host_->SetMaxLength(static_cast<DWORD>(limit));
  host_->GetTextServices()->OnTxPropertyBitsChange(TXTBIT_MAXLENGTHCHANGE,
                                                   TXTBIT_MAXLENGTHCHANGE);
  // Engines that do not re-read the host's maximum on that bit take it as a message.
  TxSendMessage(EM_EXLIMITTEXT, 0, limit, nullptr);
}

SIZE RichEdit::GetNaturalSize(int width, int /*height*/) {
  // Negative widths become 0; with a host, both values are overwritten by the engine's fitted
  // size, and without one the height is 0.
  LONG w = std::max(width, 0);
  LONG h = 0;
  if (host_ != nullptr) {
    const SIZEL any = {-1, -1};
    host_->GetTextServices()->TxGetNaturalSize(DVASPECT_CONTENT, host_->GetDrawDC(), nullptr,
                                               nullptr, TXTNS_FITTOCONTENT, &any, &w, &h);
  }
  return SIZE{w, h};
}

void RichEdit::GetSel(long& start, long& end) {
  CHARRANGE range = {0, 0};
  TxSendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range), nullptr);
  start = range.cpMin;
  end = range.cpMax;
}

void RichEdit::ReplaceSel(const std::wstring& text, bool can_undo) {
  TxSendMessage(EM_REPLACESEL, can_undo ? TRUE : FALSE, reinterpret_cast<LPARAM>(text.c_str()),
                nullptr);
}

std::wstring RichEdit::GetSelText() {
  if (host_ == nullptr)
    return std::wstring();
  CHARRANGE range = {0, 0};
  TxSendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range), nullptr);
  // A reversed range counts as empty: a selection 3..7 needs 4 characters plus a terminator.
  const long count = std::max<long>(range.cpMax - range.cpMin, 0);
  std::vector<wchar_t> buffer(static_cast<size_t>(count) + 1, 0);
  TxSendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer.data()), nullptr);
  return std::wstring(buffer.data());
}

void RichEdit::SetPromptText(const std::wstring& text) {
  if (prompt_text_ == text)
    return;
  prompt_text_ = text;
  Invalidate();
}

void RichEdit::SetPromptTextId(const std::wstring& id) {
  if (prompt_text_id_ == id)
    return;
  prompt_text_id_ = id;
  Invalidate();
}

std::wstring RichEdit::GetPromptText() const {
  // A literal prompt text wins over the language id.
  if (!prompt_text_.empty())
    return prompt_text_;
  return MutiLanSupport::GetInstance()->GetString(prompt_text_id_);
}

void RichEdit::OnTextChange() {
  // Edits not yet attached to a window send no TextChange.
  if (window_ != nullptr)
    SendEvent(EventType::TextChange);
}

void RichEdit::OnTxNotify(DWORD code, void* data) {
  switch (code) {
    case EN_CHANGE:
      OnTextChange();
      return;
    case EN_LINK: {
      const ENLINK* link = static_cast<const ENLINK*>(data);
      // Links act only on the button release. Selecting the link range is how its text is read, so
      // a click also moves the selection.
      if (link == nullptr || link->msg != WM_LBUTTONUP)
        return;
      CHARRANGE range = link->chrg;
      TxSendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range), nullptr);
      // The string lives only for the duration of SendWindowEvent; listeners must copy it.
      std::wstring text = GetSelText();
      // The link is reported as an event of the edit: a window message carrying a string pointer
      // could reach any window that expects a notification header there.
      SendWindowEvent(EventType::LinkClick, 0, reinterpret_cast<LPARAM>(&text));
      return;
    }
    case 0x700: case 0x702: case 0x703: case 0x704: case 0x706: case 0x708: case 0x709:
    case 0x70A: case 0x70C: {
      // For these codes, the engine's header is filled with the host window's handle and control
      // id and sent back to that window as WM_NOTIFY.
      if (data == nullptr || window_ == nullptr)
        return;
      HWND hwnd = window_->GetHWND();
      NMHDR* header = static_cast<NMHDR*>(data);
      header->hwndFrom = hwnd;
      header->idFrom = static_cast<UINT_PTR>(::GetWindowLongW(hwnd, GWL_ID));
      header->code = code;
      ::SendMessageW(hwnd, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(data));
      return;
    }
    default:
      return;
  }
}

// ---------------------------------------------------------------------------------------------
// Caret and timers

bool RichEdit::SetCaretVisible(bool show) {
  caret_blink_on_ = show;
  // Invalidating the flag cancels the blink timer already running, so at most one exists; hiding
  // leaves caret_blink_on_ false and adds no timer.
  caret_flag_.Invalidate();
  if (show) {
    TimerManager::GetInstance()->AddTimer(
        caret_flag_.GetWeakFlag(),
        [this] {
          caret_blink_on_ = !caret_blink_on_;
          Invalidate();
        },
        kCaretBlinkMs, TimerManager::kRepeatForever);
  }
  Invalidate();
  return true;
}

void RichEdit::SetTimer(UINT id, UINT elapse_ms) {
  // Each engine timer id has one flag: asking again for the same id cancels the earlier timer
  // before adding its replacement, which forwards WM_TIMER with that id.
  velt::WeakCallbackFlag& flag = engine_timers_[id];
  flag.Invalidate();
  TimerManager::GetInstance()->AddTimer(
      flag.GetWeakFlag(), [this, id] { TxSendMessage(WM_TIMER, id, 0, nullptr); }, elapse_ms,
      TimerManager::kRepeatForever);
}

void RichEdit::KillTimer(UINT id) {
  // Unknown ids are ignored.
  auto it = engine_timers_.find(id);
  if (it == engine_timers_.end())
    return;
  it->second.Invalidate();
  engine_timers_.erase(it);
}

// ---------------------------------------------------------------------------------------------
// Width rules of single-line edits

int RichEdit::WidthCount(const std::wstring& text) {
  // Example: "ab" plus one character outside printable ASCII counts 1 + 1 + 2 = 4.
  int count = 0;
  for (wchar_t ch : text)
    count += IsPrintableAscii(ch) ? 1 : 2;
  return count;
}

std::wstring RichEdit::CutToWidth(const std::wstring& text, int room) {
  int used = 0;
  size_t i = 0;
  // Stops before the first character that would exceed room: "abc" with room 2 gives "ab", and
  // "a", a wide character and "b" with room 2 give only "a", since the wide one brings the count
  // to 3.
  for (; i < text.size(); ++i) {
    used += IsPrintableAscii(text[i]) ? 1 : 2;
    if (used > room)
      break;
  }
  return text.substr(0, i);
}

// ---------------------------------------------------------------------------------------------
// Messages

bool RichEdit::IsFocusedEdit() const {
  return window_ != nullptr && window_->GetFocus() == this;
}

// *consumed is set first, so every early return keeps the character from the engine; only the last
// path lets it through.
LRESULT RichEdit::OnFocusedChar(WPARAM wparam, bool& handled, bool* consumed) {
  *consumed = true;
  // While Tab is held and tabs are not wanted, the character becomes a Tab event.
  if (::GetKeyState(VK_TAB) < 0 && !want_tab_) {
    SendWindowEvent(EventType::Tab);
    handled = true;
    return 1;
  }
  const wchar_t ch = static_cast<wchar_t>(wparam);
  if (number_only_ && (ch < L'0' || ch > L'9'))
    return 1;
  // Single-line limited edits check room only when nothing is selected: with limit 10 and width 9,
  // a wide character (2) is dropped and an ASCII one is allowed.
  if (!(style_ & ES_MULTILINE) && limit_ > 0) {
    const int units = WidthCount(GetText());
    long start = 0;
    long end = 0;
    GetSel(start, end);
    const int weight = IsPrintableAscii(ch) ? 1 : 2;
    if (start == end && weight > limit_ - units)
      return 1;
  }
  *consumed = false;
  return 0;
}

LRESULT RichEdit::OnPaste() {
  // With number_only_, everything except the digits 0-9 is removed from the clipboard text.
  std::wstring text = ReadClipboardText();
  if (number_only_) {
    std::wstring digits;
    for (wchar_t ch : text) {
      if (ch >= L'0' && ch <= L'9')
        digits.push_back(ch);
    }
    text.swap(digits);
  }
  // The selection is deleted first, with undo, so its width counts as free room.
  ReplaceSel(L"", true);
  // With limit 10 and 6 units left after the deletion, "abcdef" is cut to "abcd" and inserted at
  // the end of the collapsed selection.
  const int room = limit_ - WidthCount(GetText());
  if (!text.empty() && room >= 1) {
    const std::wstring cut = CutToWidth(text, room);
    long start = 0;
    long end = 0;
    GetSel(start, end);
    CHARRANGE collapsed = {end, end};
    TxSendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&collapsed), nullptr);
    TxSendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(cut.c_str()), nullptr);
  }
  // Always reports handled, so the engine never pastes Ctrl+V itself.
  return 1;
}

LRESULT RichEdit::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  if (!IsVisible() || !IsEnabled())
    return 0;
  if (!IsMouseEnabled() && IsMouseMessage(message))
    return 0;
  // Plain wheel messages are left to the window, which scrolls the box through events; only
  // Ctrl+wheel goes on to the engine.
  if (message == WM_MOUSEWHEEL && !(LOWORD(wparam) & MK_CONTROL))
    return 0;
  if (host_ == nullptr)
    return 0;

  const bool focused = IsFocusedEdit();
  // The same rule as OnFocusedChar: only single-line edits with a positive limit get the custom
  // paste.
  const bool single_line_limited = !(style_ & ES_MULTILINE) && limit_ > 0;
  if (focused) {
    if (message == WM_CHAR) {
      bool consumed = false;
      const LRESULT result = OnFocusedChar(wparam, handled, &consumed);
      if (consumed)
        return result;
    } else if (message == WM_KEYDOWN && ::GetKeyState(VK_CONTROL) < 0 && wparam == 'V' &&
               single_line_limited) {
      return OnPaste();
    } else if (message == WM_LBUTTONDBLCLK && read_only_) {
      CHARRANGE all = {0, -1};
      TxSendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all), nullptr);
      return 1;
    } else if (message == WM_RBUTTONUP && IsContextMenuEnabled()) {
      ::ReleaseCapture();
      SendWindowEvent(EventType::Menu, wparam, lparam);
      handled = true;
      return 1;
    }
  }

  // The composition window is placed at the caret minus the scroll offset, at least 1 pixel from
  // each edge. ime_composing_ hides the painted caret. This message itself is not forwarded.
  if (message == WM_IME_STARTCOMPOSITION) {
    HWND hwnd = window_ != nullptr ? window_->GetHWND() : nullptr;
    if (focused && hwnd != nullptr) {
      if (HIMC context = ::ImmGetContext(hwnd)) {
        const POINT offset = GetScrollOffset();
        COMPOSITIONFORM form = {};
        form.dwStyle = CFS_POINT;
        form.ptCurrentPos.x = std::max<LONG>(1, caret_pos_.x - offset.x);
        form.ptCurrentPos.y = std::max<LONG>(1, caret_pos_.y - offset.y);
        ::ImmSetCompositionWindow(context, &form);
        ::ImmReleaseContext(hwnd, context);
        ime_composing_ = true;
      }
    }
    return 0;
  }
  // The end of a composition clears the flag and is still forwarded below.
  if (message == WM_IME_ENDCOMPOSITION)
    ime_composing_ = false;

  // handled is set to this value at the end; the cursor, context-menu and help messages turn it
  // off, so the window still processes them after the engine does.
  bool tentative = true;
  // While the engine holds the capture, every hit test is skipped, so a drag that leaves the text
  // area still reaches the engine.
  const bool captured_by_engine = host_->HasFlag(CTxtWinHost::kCaptured);
  LPARAM adjusted = lparam;
  if (IsMouseMessage(message) || message == WM_SETCURSOR) {
    if (!captured_by_engine) {
      POINT pt = {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      // WM_SETCURSOR carries no point, so the cursor position is read; wheel messages carry screen
      // coordinates.
      if (message == WM_SETCURSOR) {
        ::GetCursorPos(&pt);
        ::ScreenToClient(window_->GetHWND(), &pt);
      } else if (message == WM_MOUSEWHEEL) {
        ::ScreenToClient(window_->GetHWND(), &pt);
      }
      // A button press reaches this edit only when the edit is the control under the point.
      if (message >= WM_LBUTTONDOWN && message <= WM_RBUTTONDOWN &&
          window_->FindControl(pt) != this)
        return 0;
      // The engine's control rectangle is in scrolled content coordinates, so the point is shifted
      // by the offset before the test.
      const POINT offset = GetScrollOffset();
      POINT moved = {pt.x + offset.x, pt.y + offset.y};
      RECT text_rect = {};
      host_->GetControlRect(&text_rect);
      if (!::PtInRect(&text_rect, moved))
        return 0;
      // A press captured by another control is not forwarded here.
      if (window_->IsCaptured() && window_->GetClickControl() != this &&
          window_->GetClickControl() != nullptr)
        return 0;
    }
    if (message == WM_SETCURSOR)
      tentative = false;
    // Clicks focus the edit before they are forwarded.
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN)
      SetFocus();
    if (IsMouseMessage(message)) {
      const POINT offset = GetScrollOffset();
      // Only the vertical scroll offset is added to the forwarded point; x is passed unchanged.
      adjusted = MAKELPARAM(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) + offset.y);
    }
  } else if (IsKeyMessage(message)) {
    if (!focused)
      return 0;
  } else if (message == WM_CONTEXTMENU) {
    POINT pt = {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    ::ScreenToClient(window_->GetHWND(), &pt);
    if (window_->FindControl(pt) != this)
      return 0;
    tentative = false;
  } else if (message == WM_HELP) {
    tentative = false;
  } else if (message == WM_IME_CHAR || message == WM_IME_COMPOSITION ||
             message == WM_IME_ENDCOMPOSITION) {
    // Composed text goes to the engine of the focused edit only.
    if (!focused)
      return 0;
  } else {
    // Any message not listed is not forwarded.
    return 0;
  }

  LRESULT result = 0;
  const HRESULT hr = TxSendMessage(message, wparam, adjusted, &result);
  // Keys and IME characters are marked handled even when the engine did not return S_OK, and so
  // are mouse messages during the engine's capture.
  if (hr == S_OK || IsKeyMessage(message) || message == WM_IME_CHAR ||
      (IsMouseMessage(message) && captured_by_engine))
    handled = tentative;
  return result;
}

// ---------------------------------------------------------------------------------------------
// Events

void RichEdit::HandleEvent(EventArgs* event) {
  const EventType type = event->type;
  // With the mouse off, mouse events belong to the parent.
  if (!mouse_enabled_ && IsMouseEvent(type)) {
    Control::HandleEvent(event);
    return;
  }
  switch (type) {
    case EventType::SetCursor:
      // A hand cursor is left to the base; otherwise the engine picks the cursor inside its client
      // rectangle, which is passed only when the engine is not active in place. Outside that
      // rectangle the cursor is an I-beam.
      if (IsEnabled() && GetCursorType() != kCursorHand) {
        const POINT offset = GetScrollOffset();
        const POINT pt = {event->mouse_point.x + offset.x, event->mouse_point.y + offset.y};
        const RECT& client = host_ != nullptr ? host_->GetClientRect() : rect_;
        if (host_ != nullptr && ::PtInRect(&client, pt)) {
          const bool active = host_->HasFlag(CTxtWinHost::kInPlaceActive);
          host_->GetTextServices()->OnTxSetCursor(DVASPECT_CONTENT, -1, nullptr, nullptr,
                                                  host_->GetDrawDC(), nullptr,
                                                  active ? nullptr : &client, pt.x, pt.y);
        } else {
          ::SetCursor(::LoadCursorW(nullptr, IDC_IBEAM));
        }
        return;
      }
      break;
    case EventType::FocusIn:
      // In-place activation comes before the focus message, and the blink timer starts with it.
      if (host_ != nullptr) {
        ActivateInPlace();
        TxSendMessage(WM_SETFOCUS, 0, 0, nullptr);
        SetCaretVisible(true);
      }
      focused_ = true;
      Invalidate();
      return;
    case EventType::FocusOut:
      if (host_ != nullptr) {
        ActivateInPlace();
        TxSendMessage(WM_KILLFOCUS, 0, 0, nullptr);
        SetCaretVisible(false);
      }
      focused_ = false;
      // Read-only edits drop their selection when focus leaves.
      if (read_only_ && IsEnabled()) {
        CHARRANGE none = {-1, 0};
        TxSendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&none), nullptr);
      }
      Invalidate();
      return;
    // These arrive as raw window messages through HandleMessage; handling them here as well would
    // act on the same input twice.
    case EventType::RawDoubleClick:
    case EventType::KeyDown:
    case EventType::KeyUp:
    case EventType::Char:
    case EventType::SysKey:
    case EventType::MouseMove:
    case EventType::ButtonDown:
    case EventType::ButtonUp:
      return;
    case EventType::ScrollWheel:
      // Ctrl+wheel already went to the engine through HandleMessage; the plain wheel scrolls the
      // box.
      if (event->key_state & kKeyStateControl)
        return;
      break;
    default:
      break;
  }
  ScrollableBox::HandleEvent(event);
}

void RichEdit::SetEnabled(bool enabled) {
  if (enabled_ == enabled)
    return;
  enabled_ = enabled;
  SetState(enabled ? kControlStateNormal : kControlStateDisabled);
  // Changes the text colour only when it differs from the current one; see SetTextColor.
  SetTextColor(enabled ? normal_text_color_ : disabled_text_color_);
  Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Markup

void RichEdit::SetAttribute(const std::wstring& name, const std::wstring& value) {
  // Flags are on only for the exact text "true", and most of them can only be switched on;
  // "multiline" is only ever switched off, by "false".
  const bool on = value == L"true";
  // Style bits reach the engine only through DoInit's create structure; this code also reads them
  // for the multi-line and auto-scroll rules.
  if (name == L"vscrollbar") {
    if (on) {
      style_ |= WS_VSCROLL | ES_DISABLENOSCROLL;
      EnableScrollBars(true, horizontal_bar_ != nullptr);
    }
  } else if (name == L"autovscroll") {
    if (on)
      style_ |= ES_AUTOVSCROLL;
  } else if (name == L"hscrollbar") {
    if (on) {
      style_ |= WS_HSCROLL | ES_DISABLENOSCROLL;
      EnableScrollBars(vertical_bar_ != nullptr, true);
    }
  } else if (name == L"autohscroll") {
    if (on)
      style_ |= ES_AUTOHSCROLL;
  } else if (name == L"wanttab") {
    want_tab_ = on;
  } else if (name == L"wantreturnmsg") {
    want_return_msg_ = on;
  } else if (name == L"returnmsgwantctrl") {
    return_msg_want_ctrl_ = on;
  } else if (name == L"rich") {
    rich_ = on;
    if (host_ != nullptr) {
      host_->SetFlag(CTxtWinHost::kRich, on);
      host_->GetTextServices()->OnTxPropertyBitsChange(TXTBIT_RICHTEXT, on ? TXTBIT_RICHTEXT : 0);
    }
  } else if (name == L"multiline") {
    if (value == L"false")
      style_ &= ~static_cast<DWORD>(ES_MULTILINE);
  } else if (name == L"readonly") {
    if (on) {
      style_ |= ES_READONLY;
      read_only_ = true;
    }
  } else if (name == L"password") {
    if (on) {
      style_ |= ES_PASSWORD;
      password_ = true;
    }
  } else if (name == L"number") {
    if (on) {
      style_ |= ES_NUMBER;
      number_only_ = true;
    }
  } else if (name == L"align") {
    // Each word is tested in this order, and a later match overrides an earlier one:
    // "right,vcenter" sets right alignment and vertical alignment 1.
    if (value.find(L"left") != std::wstring::npos)
      style_ &= ~static_cast<DWORD>(ES_CENTER | ES_RIGHT);
    if (value.find(L"hcenter") != std::wstring::npos) {
      style_ |= ES_CENTER;
      style_ &= ~static_cast<DWORD>(ES_RIGHT);
    }
    if (value.find(L"right") != std::wstring::npos) {
      style_ |= ES_RIGHT;
      style_ &= ~static_cast<DWORD>(ES_CENTER);
    }
    if (value.find(L"top") != std::wstring::npos)
      text_vertical_alignment_ = 0;
    if (value.find(L"vcenter") != std::wstring::npos)
      text_vertical_alignment_ = 1;
    if (value.find(L"bottom") != std::wstring::npos)
      text_vertical_alignment_ = 2;
  } else if (name == L"focusedimage") {
    focused_image_.SetImageString(value);
    Invalidate();
  } else if (name == L"font") {
    SetFont(_wtoi(value.c_str()));
  } else if (name == L"text") {
    SetText(value);
  } else if (name == L"normaltextcolor") {
    // Each colour is stored for its state and applied at once only when the edit is in that state.
    normal_text_color_ = SkipLeadingBlanks(value);
    if (IsEnabled())
      SetTextColor(normal_text_color_);
  } else if (name == L"disabledtextcolor") {
    disabled_text_color_ = SkipLeadingBlanks(value);
    if (!IsEnabled())
      SetTextColor(disabled_text_color_);
  } else if (name == L"promptmode") {
    if (on)
      prompt_mode_ = true;
  } else if (name == L"prompttext") {
    SetPromptText(value);
  } else if (name == L"prompttextid") {
    SetPromptTextId(value);
  } else if (name == L"promptcolor") {
    prompt_color_ = SkipLeadingBlanks(value);
  } else {
    ScrollableBox::SetAttribute(name, value);
  }
}

// ---------------------------------------------------------------------------------------------
// Layout and painting

SIZE RichEdit::EstimateSize(SIZE /*available*/) {
  // Fixed sizes win. Otherwise the engine measures its content for the fixed side, and the padding
  // is added on the other side; without a host, the content size is 0.
  if (fixed_width_ != kSizeAuto && fixed_height_ != kSizeAuto)
    return SIZE{fixed_width_, fixed_height_};
  const RECT padding = layout_->GetPadding();
  const SIZEL any = {-1, -1};
  LONG width = 0;
  LONG height = 0;
  if (fixed_width_ == kSizeAuto) {
    height = fixed_height_;
    if (host_ != nullptr)
      host_->GetTextServices()->TxGetNaturalSize(DVASPECT_CONTENT, host_->GetDrawDC(), nullptr,
                                                 nullptr, TXTNS_FITTOCONTENT, &any, &width,
                                                 &height);
    else
      width = 0;
    return SIZE{width + padding.left + padding.right, fixed_height_};
  }
  width = fixed_width_;
  if (host_ != nullptr)
    host_->GetTextServices()->TxGetNaturalSize(DVASPECT_CONTENT, host_->GetDrawDC(), nullptr,
                                               nullptr, TXTNS_FITTOCONTENT, &any, &width, &height);
  else
    height = 0;
  return SIZE{fixed_width_, height + padding.top + padding.bottom};
}

RECT RichEdit::GetTextRect() const {
  // The content area minus visible bars and their padding.
  RECT text = GetContentPos();
  if (vertical_bar_ && vertical_bar_->IsVisible())
    text.right -= vertical_bar_->GetFixedWidth() + scroll_bar_padding_.right;
  if (horizontal_bar_ && horizontal_bar_->IsVisible())
    text.bottom -= horizontal_bar_->GetFixedHeight() + scroll_bar_padding_.bottom;
  return text;
}

void RichEdit::SetPos(const RECT& rect) {
  // Control::SetPos can end in this edit being destroyed; everything after it uses members.
  auto alive = GetWeakFlag();
  Control::SetPos(rect);
  if (alive.expired())
    return;
  const RECT text = GetTextRect();
  if (host_ != nullptr)
    SetTextArea(text);
  const RECT p = scroll_bar_padding_;
  // Bars run along the right and bottom edges, inset by the padding: rect (0,0,200,100), right and
  // top padding 2, bottom 2 and bar width 8 give (190,2,198,98).
  if (vertical_bar_ && vertical_bar_->GetScrollRange() != 0) {
    vertical_bar_->SetPos(RECT{rect_.right - p.right - vertical_bar_->GetFixedWidth(),
                               rect_.top + p.top, rect_.right - p.right, rect_.bottom - p.bottom});
  }
  if (horizontal_bar_ && horizontal_bar_->GetScrollRange() != 0) {
    horizontal_bar_->SetPos(RECT{rect_.left + p.left,
                                 rect_.bottom - p.bottom - horizontal_bar_->GetFixedHeight(),
                                 rect_.right - p.right, rect_.bottom - p.bottom});
  }
  // Floating children are placed against the whole control; the others fill the text rectangle.
  for (Control* item : items_) {
    if (item->IsFloat())
      Layout::SetFloatPos(item, rect_);
    else
      item->SetPos(text);
  }
}

void RichEdit::Paint(HDC dc, const RECT& paint) {
  RECT overlap = {};
  if (!::IntersectRect(&overlap, &paint, &rect_))
    return;
  // Order matters for overlap: background, engine text limited to the paint region, caret,
  // children, and the bars last so they stay on top.
  Control::Paint(dc, paint);
  if (host_ != nullptr) {
    RECT text = {};
    host_->GetControlRect(&text);
    RECTL bounds = {text.left, text.top, text.right, text.bottom};
    RECT update = paint;
    host_->GetTextServices()->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, dc, nullptr, &bounds,
                                     nullptr, &update, nullptr, 0, TXTVIEW_ACTIVE);
  }
  PaintCaret(dc);
  const RECT content = GetContentPos();
  for (Control* item : items_) {
    if (!item->IsVisible())
      continue;
    RECT item_rect = item->GetPos();
    RECT meet = {};
    if (!::IntersectRect(&meet, &item_rect, &paint))
      continue;
    if (item->IsFloat()) {
      item->AlphaPaint(dc, paint);
    } else {
      RECT clipped = {};
      // Non-floating children are painted only within the content area.
      if (::IntersectRect(&clipped, &paint, &content))
        item->AlphaPaint(dc, clipped);
    }
  }
  for (ScrollBar* bar : {vertical_bar_.get(), horizontal_bar_.get()}) {
    if (bar == nullptr || !bar->IsVisible())
      continue;
    RECT bar_rect = bar->GetPos();
    RECT meet = {};
    if (::IntersectRect(&meet, &bar_rect, &paint))
      bar->AlphaPaint(dc, paint);
  }
}

void RichEdit::PaintStateImage(HDC dc) {
  // Read-only edits paint no state image and no prompt.
  if (read_only_)
    return;
  if (IsFocused() && !focused_image_.image_string.empty())
    DrawImage(dc, focused_image_);
  else
    Control::PaintStateImage(dc);
  // The prompt is drawn after the state image, so it appears above it.
  PaintPromptText(dc);
}

void RichEdit::PaintCaret(HDC dc) {
  if (!caret_blink_on_ || ime_composing_)
    return;
  const RECT line = {caret_pos_.x, caret_pos_.y, caret_pos_.x, caret_pos_.y + caret_size_.cy};
  // The caret is at least one pixel wide, and it is skipped while it is blinked off or during IME
  // composition.
  Painter::DrawLine(dc, line, std::max<int>(caret_size_.cx, 1), kCaretColor);
}

void RichEdit::PaintPromptText(HDC dc) {
  // The prompt shows only when the engine holds no text.
  if (host_ == nullptr || GetTextLength() != 0)
    return;
  RECT text = {};
  host_->GetControlRect(&text);
  Painter::DrawText(dc, text, GetPromptText(), GlobalResources::GetTextColor(prompt_color_), font_,
                    kPromptTextStyle, 255);
}

// ---------------------------------------------------------------------------------------------
// Scrolling through the engine

void RichEdit::SendScroll(UINT message, WORD code, WORD position) {
  TxSendMessage(message, MAKEWPARAM(code, position), 0, nullptr);
}

void RichEdit::SetTextArea(const RECT& text) {
  // The old rectangle is read first; only a change of width triggers the rescroll below.
  const RECT old = host_->GetClientRect();
  host_->SetClientRect(text);
  if ((style_ & ES_AUTOHSCROLL) == 0 || text.right - text.left == old.right - old.left)
    return;
  // The engine keeps the sideways scroll it worked out for the old width: a text set before
  // the first layout (no width at all) stays scrolled past its end, out of sight. Make it take
  // the new width now, start from the left edge and scroll only as far as the caret needs.
  host_->GetTextServices()->OnTxPropertyBitsChange(TXTBIT_CLIENTRECTCHANGE,
                                                   TXTBIT_CLIENTRECTCHANGE);
  SendScroll(WM_HSCROLL, SB_LEFT);
  TxSendMessage(EM_SCROLLCARET, 0, 0, nullptr);
}

void RichEdit::SetScrollPos(SIZE pos) {
  // Only visible bars take the new position, which is then read back and sent to the engine only
  // on the axis that actually moved.
  const SIZE old = GetScrollPos();
  if (vertical_bar_ && vertical_bar_->IsVisible())
    vertical_bar_->SetScrollPos(pos.cy);
  if (horizontal_bar_ && horizontal_bar_->IsVisible())
    horizontal_bar_->SetScrollPos(pos.cx);
  const SIZE now = GetScrollPos();
  if (now.cy != old.cy) {
    SendScroll(WM_VSCROLL, SB_THUMBPOSITION, static_cast<WORD>(now.cy));
    // A plain-text engine may stop short of the wanted line; keep the bar where it was asked.
    if (!rich_ && host_ != nullptr && now.cy > old.cy && vertical_bar_ &&
        vertical_bar_->GetScrollPos() <= now.cy)
      vertical_bar_->SetScrollPos(now.cy);
  }
  if (now.cx != old.cx)
    SendScroll(WM_HSCROLL, SB_THUMBPOSITION, static_cast<WORD>(now.cx));
}

// Each of these forwards a single scroll message to the engine, which moves the view itself.
void RichEdit::ScrollPageUp() { SendScroll(WM_VSCROLL, SB_PAGEUP); }
void RichEdit::ScrollPageDown() { SendScroll(WM_VSCROLL, SB_PAGEDOWN); }
void RichEdit::ScrollToTop() { SendScroll(WM_VSCROLL, SB_TOP); }
void RichEdit::ScrollLineLeft() { SendScroll(WM_HSCROLL, SB_LINELEFT); }
void RichEdit::ScrollLineRight() { SendScroll(WM_HSCROLL, SB_LINERIGHT); }
void RichEdit::ScrollPageLeft() { SendScroll(WM_HSCROLL, SB_PAGELEFT); }
void RichEdit::ScrollPageRight() { SendScroll(WM_HSCROLL, SB_PAGERIGHT); }
void RichEdit::ScrollToLeftEdge() { SendScroll(WM_HSCROLL, SB_LEFT); }
void RichEdit::ScrollToRightEdge() { SendScroll(WM_HSCROLL, SB_RIGHT); }

}  // namespace ui
