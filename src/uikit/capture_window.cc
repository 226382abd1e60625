/*
 * Runs the full-screen screenshot window. InitWindow copies the virtual screen into frozen_, shows
 * it as the background and places the window topmost over all monitors. The mouse handlers drive
 * state_, whose low bits hold the phase and whose upper bits hold the grabbed hit code. Once a
 * selection is finished and a tool is chosen, presses, moves and releases go to the canvas
 * instead. Sending or saving commits an open text box, paints the canvas units into frozen_ and
 * crops it to a PNG. OnFinalMessage reports the sent path to the shared screenshot state and
 * deletes the background file.
 */
#include "uikit/capture_window.h"

#include <windowsx.h>

#include "base/log/log.h"
#include "base/time/time.h"
#include "base/util/string_util.h"
#include "base/win/scoped_hdc.h"
#include "base/win/scoped_select_object.h"
#include "ui/control/label.h"
#include "ui/control/option.h"
#include "ui/core/box.h"
#include "ui/core/multi_language.h"
#include "uikit/capture_control_factory.h"
#include "uikit/capture_edit.h"
#include "uikit/capture_files.h"
#include "uikit/capture_tool.h"
#include "uikit/color_palette.h"
#include "uikit/save_bitmap.h"
#include "uikit/screen_copy.h"
#include "uikit/screenshot_state.h"
#include "uikit/shared/modal_wnd/file_dialog_ex.h"

namespace {

// The hint is measured as its character count plus its UTF-8 byte count; trimming starts from 64
// characters.
constexpr int kSendInfoLimit = 128;
constexpr int kSendInfoKeep = 64;

struct ToolOption {
  const wchar_t* name;
  int tool;
};
// In the order the window keeps the option names.
constexpr ToolOption kToolOptions[] = {
    {L"rectangle_option", kToolRectangle}, {L"ellipse_option", kToolEllipse},
    {L"line_option", kToolLine},           {L"brush_option", kToolBrush},
    {L"arrow_option", kToolArrow},         {L"text_option", kToolText},
    {L"mosaic_option", kToolMosaic},       {L"gauss_option", kToolFrostedGlass},
};

size_t Utf8Length(const std::wstring& text, size_t count) {
  return velt::UTF16ToUTF8(text.c_str(), count).size();
}

// Cuts the hint so that its characters and UTF-8 bytes together stay within the limit.
std::wstring CutSendInfo(const std::wstring& text) {
  size_t bytes = Utf8Length(text, text.size());
  if (text.size() + bytes <= kSendInfoLimit)
    return text;
  size_t kept = std::min<size_t>(kSendInfoKeep, text.size());
  // For 100 ASCII characters: 100 + 100 exceeds 128 and kept starts at 64. The first pass still
  // compares against the whole text's 100 bytes and drops kept to 63; then 63 + 63 = 126 fits,
  // giving 63 characters plus the ellipsis. Characters of three UTF-8 bytes each stop at 32, since
  // 32 + 96 = 128.
  while (kept > 0 && kept + bytes > kSendInfoLimit) {
    --kept;
    bytes = Utf8Length(text, kept);
  }
  return text.substr(0, kept) + L"...";
}

// GET_X_LPARAM and GET_Y_LPARAM keep the sign, so points to the left of or above the window stay
// negative.
POINT PointOf(LPARAM lparam) { return POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}; }

// Unlike PtInRect, this counts the right and bottom edges as inside, as HitTestSelection does.
bool InRect(const RECT& r, POINT p) {
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

}  // namespace

CaptureWindow::CaptureWindow(const std::wstring& resource_folder)
    : resource_folder_(resource_folder) {}

CaptureWindow::~CaptureWindow() = default;

// In the shown code, only InitWindow copies send_info_ into the labels and widens the bars by it.
void CaptureWindow::SetSendInfo(const std::wstring& name) {
  if (name.empty()) {
    send_info_.clear();
    return;
  }
  const std::wstring format =
      ui::MutiLanSupport::GetInstance()->GetString(L"STRING_CAPTUREFORM_SENDINFO");
  std::wstring text;
  // Without a localised format, the bare name is the hint.
  if (format.empty())
    text = name;
  else
    velt::StringPrintfIntoW(text, format.c_str(), name.c_str());
  send_info_ = CutSendInfo(text);
}

ui::Control* CaptureWindow::CreateControl(const std::wstring& name) {
  return CreateCaptureControl(name);
}

void CaptureWindow::InitWindow() {
  if (auto* root = dynamic_cast<ui::Box*>(GetRoot()))
    root->AttachBubbledEvent(ui::EventType::All, BindWeak(&CaptureWindow::OnNotify, this));
  // The virtual screen spans all monitors; its left and top are negative when a monitor lies to
  // the left of or above the primary one.
  screen_width_ = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
  screen_height_ = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
  screen_left_ = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
  screen_top_ = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
  dpi_percent_ = ReadAppliedDpiPercent();

  // canvas_ is null when the skin has no such control, and every later use checks it.
  canvas_ = dynamic_cast<CCaptureEdit*>(FindControl(L"capture_edit"));
  for (const ToolOption& option : kToolOptions)
    option_names_.push_back(option.name);
  toolbar_box_ = FindControl(L"toolbar_button");

  palette_ = new CColorPalette();
  palette_->LoadSkin(CreateCaptureControl, true);
  // The palette is kept only when the tool bar is a box that can hold it. Otherwise it is deleted
  // and the canvas gets a null palette, so committed text falls back to DrawUnit::kDefaultColor.
  if (auto* row = dynamic_cast<ui::Box*>(toolbar_box_)) {
    row->Add(palette_);
    palette_->InitBlocks();
    palette_->SetVisibleAnimated(false);
  } else {
    delete palette_;
    palette_ = nullptr;
  }
  if (canvas_)
    canvas_->SetPalette(palette_);

  // extra widens the tool bar by the hint label: the label's text width plus 24, which is 16 less
  // than the label itself gains.
  int extra = 0;
  if (auto* label = dynamic_cast<ui::Label*>(FindControl(L"send_info"));
      label && !send_info_.empty()) {
    label->SetText(send_info_);
    const SIZE size = label->EstimateSize(SIZE{9999, 9999});
    label->SetFixedWidth(size.cx + 40);
    extra = size.cx + 24;
  }
  if (toolbar_box_)
    toolbar_width_ = toolbar_box_->GetFixedWidth() + extra;
  if (auto* label = dynamic_cast<ui::Label*>(FindControl(L"send_info2"));
      label && !send_info_.empty()) {
    label->SetText(send_info_);
    send_bar_width_ = label->EstimateSize(SIZE{9999, 9999}).cx + 16;
  }
  if (auto* head = dynamic_cast<ui::Label*>(FindControl(L"tip_head"))) {
    const std::wstring text =
        ui::MutiLanSupport::GetInstance()->GetString(L"STRING_CAPTUREFORM_SIZEINFO");
    head->SetText(text);
    head->SetVisibleAnimated(!text.empty());
  }
  if (auto* size = dynamic_cast<ui::Label*>(FindControl(L"tip_size")))
    size->SetText(L"(0*0)");

  FreezeScreen();
  LayoutToolbars(false);
  UpdateSizeTip();

  ::SetWindowLongPtrW(hwnd_, GWL_EXSTYLE,
                      ::GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
  ::SetWindowPos(hwnd_, HWND_TOPMOST, screen_left_, screen_top_, screen_width_, screen_height_,
                 SWP_NOACTIVATE);
  SetSelectRect(selection_);
  ::SetForegroundWindow(hwnd_);
  ::SetActiveWindow(hwnd_);
}

void CaptureWindow::FreezeScreen() {
  // WriteSelection multiplies window coordinates by dpi_percent_ / 100 to crop this bitmap.
  frozen_ = CopyScreenBitmap(screen_left_, screen_top_, screen_width_, screen_height_,
                             dpi_percent_);
  if (!frozen_)
    return;
  const std::wstring dir = EnsureCaptureTempDir(resource_folder_);
  // A failed folder or PNG leaves background_file_ empty, so OnFinalMessage deletes nothing, while
  // frozen_ still serves for sending and saving.
  if (dir.empty())
    return;
  const std::wstring path = dir + L"capture.png";
  if (!SaveBitmapAsPng(frozen_.Get(), path))
    return;
  background_file_ = path;
  if (ui::Control* panel = FindControl(L"bg_panel"))
    panel->SetBkImage(path);
}

LRESULT CaptureWindow::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SETCURSOR:
      return 0;  // the handlers set the cursor themselves
    case WM_LBUTTONDBLCLK:
      // A double-click sends and closes when HitTest reports HitMove for the last press point,
      // whether or not a tool is active.
      if (GetPhase() == kPhaseSelected && HitTest(last_point_) == HitMove) {
        SendSelection();
        Close();
        return 0;
      }
      break;
    default:
      break;
  }
  return ui::WindowImplBase::HandleMessage(message, wparam, lparam);
}

LRESULT CaptureWindow::OnKeyDown(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  // Escape closes the window in any phase without sending.
  if (wparam == VK_ESCAPE) {
    Close();
    handled = true;
    return 0;
  }
  return ui::WindowImplBase::OnKeyDown(message, wparam, lparam, handled);
}

LRESULT CaptureWindow::OnLButtonDown(UINT, WPARAM, LPARAM lparam, bool& handled) {
  const POINT point = PointOf(lparam);
  last_point_ = point;
  handled = false;
  bool started_unit = false;
  // The first press anchors a zero-size rectangle and grabs its bottom-right corner, so the drag
  // grows it from the press point.
  if (GetPhase() == kPhaseIdle) {
    selection_ = RECT{point.x, point.y, point.x, point.y};
    state_ = HitBottomRight | kPhaseSelecting;
    handled = true;
  } else if (tool_ == kToolNone || canvas_ == nullptr) {
    const int code = HitTest(point);
    SetHitCursor(code);
    if (code >= 1) {
      state_ = code | kPhaseSelecting;
      handled = true;
    }
  } else {
    // The clip is refreshed at each press, because the selection may have moved since the tool was
    // chosen.
    const RECT clip = GetClampedSelection();
    canvas_->SetClipRect(clip);
    // Without a tool bar, the box is the single point (-1, -1).
    const RECT toolbar = toolbar_box_ ? toolbar_box_->GetPos() : RECT{-1, -1, -1, -1};
    // No unit starts while a text box is open, and a press over a visible tool bar only sets the
    // arrow cursor.
    if (InRect(clip, point) && !canvas_->HasTextBox()) {
      if (toolbar_box_ && toolbar_box_->IsVisible() && InRect(toolbar, point)) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
      } else {
        canvas_->SetDrawing(true);
        canvas_->BeginDraw(point.x, point.y);
        started_unit = true;
        handled = true;
      }
    }
    // The canvas also sees the press as a move, whether or not a unit began.
    canvas_->OnMouseMove(point.x, point.y, toolbar);
  }
  LayoutToolbars(started_unit);
  return 0;
}

LRESULT CaptureWindow::OnMouseMove(UINT, WPARAM, LPARAM lparam, bool& handled) {
  const POINT point = PointOf(lparam);
  handled = false;
  if (GetPhase() == kPhaseSelecting) {
    // last_point_ advances only on real movement, so HitMove shifts the rectangle by the distance
    // since the last applied move.
    if (point.x != last_point_.x || point.y != last_point_.y) {
      // Clearing the two phase bits leaves the grabbed hit code.
      const int code = state_ & ~3;
      ApplyDrag(&selection_, point.x, point.y, last_point_.x, last_point_.y, code);
      SetSelectRect(selection_);
      UpdateSizeTip();
      SetHitCursor(code);
      last_point_ = point;
    }
    handled = true;
  } else if (GetPhase() == kPhaseSelected) {
    if (tool_ == kToolNone || canvas_ == nullptr) {
      SetHitCursor(HitTest(point));
    } else {
      const RECT toolbar = toolbar_box_ ? toolbar_box_->GetPos() : RECT{-1, -1, -1, -1};
      canvas_->OnMouseMove(point.x, point.y, toolbar);
    }
  }
  return 0;
}

LRESULT CaptureWindow::OnLButtonUp(UINT, WPARAM, LPARAM lparam, bool& handled) {
  const POINT point = PointOf(lparam);
  handled = false;
  if (GetPhase() == kPhaseSelecting) {
    selection_ = NormalizeSelection(selection_);
    // A press and release at one point leave a zero-size rectangle, which goes back to idle; a
    // one-pixel-thick line still counts as a selection.
    if (selection_.left < selection_.right || selection_.top < selection_.bottom) {
      state_ = kPhaseSelected;
      SetHitCursor(HitTest(last_point_));
      SetSelectRect(selection_);
    } else {
      state_ = kPhaseIdle;
      ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    }
    UpdateSizeTip();
    handled = true;
  } else if (GetPhase() == kPhaseSelected && canvas_ && canvas_->IsDrawing()) {
    canvas_->EndDraw(point.x, point.y);
  }
  LayoutToolbars(false);
  return 0;
}

bool CaptureWindow::OnNotify(ui::EventArgs* event) {
  // An event without a sender matches no control name.
  const std::wstring name = event->sender ? event->sender->GetName() : std::wstring();
  if (event->type == ui::EventType::Click) {
    if (name == L"send_btn") {
      SendSelection();
      Close();
    } else if (name == L"cancel_btn") {
      Close();
    } else if (name == L"save_btn") {
      ShowSaveAsDialog();
    } else if (name == L"undo_btn" && canvas_) {
      canvas_->Undo();
    } else if (name == L"redo_btn" && canvas_) {
      canvas_->Redo();
    }
  } else if (event->type == ui::EventType::Select) {
    // Each Select names a tool option, and the clip is reset so the canvas works on the current
    // clamped selection.
    for (const ToolOption& option : kToolOptions) {
      if (name == option.name) {
        SetTool(option.tool);
        if (canvas_)
          canvas_->SetClipRect(GetClampedSelection());
        break;
      }
    }
  } else if (event->type == ui::EventType::Menu) {
    // From idle the menu event closes the window. With a finished selection it drops the drawings
    // and the tool and collapses the selection to the last press point, back in idle. During a
    // drag it does nothing.
    if (GetPhase() == kPhaseIdle) {
      Close();
    } else if (GetPhase() == kPhaseSelected) {
      ResetDrawing();
      state_ = kPhaseIdle;
      LayoutToolbars(false);
      selection_ = RECT{last_point_.x, last_point_.y, last_point_.x, last_point_.y};
      SetSelectRect(selection_);
      ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    }
  }
  return true;
}

void CaptureWindow::SetTool(int tool) {
  // Choosing the tool that is already active clears palette_shown_, and any other tool sets it, so
  // repeating a choice never turns it back on.
  if (tool == tool_) {
    palette_shown_ = false;
  } else {
    tool_ = tool;
    palette_shown_ = true;
  }
  if (canvas_)
    canvas_->SetTool(tool_);
  LayoutToolbars(false);
}

void CaptureWindow::ResetDrawing() {
  // The tool is cleared on both sides before the canvas drops its units; CCaptureEdit::Reset
  // leaves an open text box in place.
  tool_ = kToolNone;
  if (canvas_)
    canvas_->SetTool(kToolNone);
  LayoutToolbars(false);
  if (canvas_)
    canvas_->Reset();
  // option_names_ holds the names from kToolOptions, so this reaches every tool option.
  for (const std::wstring& name : option_names_) {
    if (auto* option = dynamic_cast<ui::Option*>(FindControl(name)))
      option->SetSelected(false, false);
  }
  palette_shown_ = false;
}

void CaptureWindow::CommitOpenText() {
  // An open box is committed only while the text tool is current.
  if (tool_ == kToolText && canvas_)
    canvas_->CommitText();
}

bool CaptureWindow::WriteSelection(const std::wstring& path) {
  if (!frozen_ || GetPhase() != kPhaseSelected)
    return false;
  const int p = dpi_percent_;
  const RECT c = GetClampedSelection();
  if (canvas_) {
    // The drawings become part of the frozen screen, in window coordinates.
    velt::ScopedCreateDC dc = velt::CreateCompatibleDC(nullptr);
    // The scoped selection takes frozen_ back out of the memory DC when the block ends, before the
    // PNG is written from it.
    velt::ScopedSelectObject selected(dc.Get(), frozen_.Get());
    canvas_->DrawUnits(dc.Get());
  }
  // Cut to the picture: a selection that reaches the right or bottom edge would otherwise take
  // one pixel more than there is.
  const int x = c.left * p / 100, y = c.top * p / 100;
  // Selection coordinates include both edges, hence the + 1. At 150 percent, {10, 20, 109, 59}
  // crops from (15, 30) to (165, 90), a 150 x 60 picture.
  const RECT crop{x, y, x + (c.right - c.left + 1) * p / 100, y + (c.bottom - c.top + 1) * p / 100};
  return SaveBitmapAsPng(frozen_.Get(), path, &crop);
}

bool CaptureWindow::SendSelection() {
  // Typed text is committed first, so it is drawn into the picture.
  CommitOpenText();
  if (!frozen_ || GetPhase() != kPhaseSelected)
    return false;
  const std::wstring dir = EnsureCaptureTempDir(resource_folder_);
  if (dir.empty())
    return false;
  // A GUID name keeps each sent picture apart from the others and from capture.png.
  const std::wstring path = dir + MakeGuidName() + L".png";
  if (!WriteSelection(path)) {
    VLOGW(LV_ERR, L"capture: cannot write %s", path.c_str());
    return false;
  }
  // OnFinalMessage hands result_path_ to png_done.
  result_path_ = path;
  return true;
}

std::wstring CaptureWindow::DefaultSaveName() {
  const velt::LocalTimeParts now = velt::Time::Now().ToLocalParts();
  // The fields are printed without zero padding after a fixed prefix.
  return velt::StringPrintfW(L"截图%d%d%d%d%d%d", now.year, now.month, now.day_of_month,
                             now.hour, now.minute, now.second);
}

void CaptureWindow::ShowSaveAsDialog() {
  auto* dialog = new CFileDialogEx();
  dialog->SetFilter({{velt::StringPrintfW(L"%s(*.png)", L"图片格式"), L"*.png"}});
  dialog->SetDefaultFileName(DefaultSaveName().c_str());
  wcsncpy(dialog->def_ext, L"png", CFileDialogEx::kDefExtLength - 1);
  dialog->ofn.hwndOwner = hwnd_;
  // The chosen path arrives in OnSaveAsResult.
  dialog->ShowSaveDialogAsync(BindWeak(&CaptureWindow::OnSaveAsResult, this));
}

void CaptureWindow::OnSaveAsResult(int ok, std::wstring path) {
  if (!ok)
    return;
  // Text is committed only once the user confirms, and the phase is checked again because it may
  // have changed while the dialog was open.
  CommitOpenText();
  if (!frozen_ || GetPhase() != kPhaseSelected)
    return;
  if (!WriteSelection(path)) {
    // The picture is still on the screen: the user can try another name.
    VLOGW(LV_ERR, L"capture: save as %s failed", path.c_str());
    return;
  }
  // Only a successful save closes the window. A save does not set result_path_, so png_done
  // reports a picture only when one was sent.
  Close();
}

void CaptureWindow::OnFinalMessage(HWND hwnd) {
  ScreenshotState& state = GetScreenshotState();
  // running guards the report, so png_done runs once for each time the flag was set.
  if (state.running) {
    state.running = false;
    if (state.png_done)
      state.png_done(!result_path_.empty(), result_path_);
  }
  // background_file_ is copied first because the base call deletes this window and its members
  // with it.
  const std::wstring background = background_file_;
  ui::WindowImplBase::OnFinalMessage(hwnd);  // deletes this window
  // The frozen screen served only as the background; sent pictures stay for the clipboard.
  if (!background.empty())
    ::DeleteFileW(background.c_str());
}
