/*
 * Runs the picture viewer window. InitWindow looks up the skin's named controls once, and later
 * code checks each for null, directly or through the SetVisible, SetEnabled and IsShown helpers.
 * ShowImage and ShowLoading reset the frame, size the window from the picture and the work area,
 * and swap between the image view and the animated-picture control; ImageViewManager supplies the
 * navigation state. The mouse handlers share drag_anchor_ and dragging_ to pan a picture larger
 * than its area, while hit testing keeps the tools clickable and lets the rest of the window drag
 * it. fit_pending_ carries a new picture from ShowImage to the first WM_PAINT, which shows the
 * zoom box.
 */
#include "uikit/image_view/image_view_form.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>

#include "app/utils/program_path.h"
#include "base/time/time.h"
#include "base/util/string_util.h"
#include "include/base/cef_bind.h"
#include "include/wrapper/cef_closure_task.h"
#include "ui/control/label.h"
#include "ui/core/box.h"
#include "ui/core/multi_language.h"
#include "uikit/image_view/image_geometry.h"
#include "uikit/image_view/image_type_info.h"
#include "uikit/image_view/image_view_manager.h"
#include "uikit/image_view/ui_image_view.h"
#include "uikit/shared/modal_wnd/file_dialog_ex.h"

namespace {

// The picture's inset from each window edge while restored; a maximised window uses 0, both in
// ApplyFrameState and in OnSize.
constexpr int kImageMargin = 12;
// Background skins for back_image_: OnSize picks the maximised one, which adds a source rectangle,
// and the plain one otherwise.
constexpr wchar_t kBackImageNormal[] = L"file='win_bg.png' corner='30,40,50,40'";
constexpr wchar_t kBackImageMaximised[] =
    L"file='win_bg.png' corner='30,40,50,40' source='13,13,184,184'";

// A function-local static, so the test hook exists before any window is made; while it holds no
// function, CurrentWorkArea asks the system instead.
ImageViewForm::WorkAreaSource& WorkArea() {
  static ImageViewForm::WorkAreaSource source;
  return source;
}

// If SPI_GETWORKAREA fails the rectangle stays all zero, so CalcImageWindowSize then receives a 0
// by 0 area.
RECT CurrentWorkArea() {
  if (WorkArea())
    return WorkArea()();
  RECT area = {0, 0, 0, 0};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

// PtInRect excludes the right and bottom edges, so a point exactly at rect.right counts as
// outside.
bool InRect(const RECT& rect, POINT point) { return ::PtInRect(&rect, point) != FALSE; }

// Runs as a delayed UI task that holds only the HWND; IsWindow skips the message when the window
// was destroyed during the 2000 ms wait.
void HideScaleInfoLater(HWND hwnd) {
  if (::IsWindow(hwnd))
    ::SendMessageW(hwnd, ImageViewForm::kHideScaleInfoMessage, 0, 0);
}

// Null-tolerant wrappers, so a skin without one of these controls leaves the callers working.
void SetVisible(ui::Control* control, bool visible) {
  if (control)
    control->SetVisibleAnimated(visible);
}

void SetEnabled(ui::Control* control, bool enabled) {
  if (control)
    control->SetEnabled(enabled);
}

// A null control counts as not shown, which IsPointOnTools and the paint check rely on.
bool IsShown(const ui::Control* control) { return control && control->IsVisible(); }

}  // namespace

ImageViewForm::ImageViewForm() = default;

// The manager ignores this unless the form is its current one; then it drops its pointer, clears
// its list and cancels any download.
ImageViewForm::~ImageViewForm() { ImageViewManager::NotifyFormDestroyed(this); }

// Replaces the one static source shared by every window; an empty function returns them to the
// system work area.
void ImageViewForm::SetWorkAreaSourceForTesting(WorkAreaSource source) {
  WorkArea() = std::move(source);
}

// The skin's "ImageView" control becomes a UiImageView; any other name returns null so the base
// class builds it.
ui::Control* ImageViewForm::CreateControl(const std::wstring& name) {
  return name == L"ImageView" ? new UiImageView() : nullptr;
}

void ImageViewForm::InitWindow() {
  if (auto* root = dynamic_cast<ui::Box*>(GetRoot()))
    root->AttachBubbledEvent(ui::EventType::All, BindWeak(&ImageViewForm::OnNotify, this));
  // Removing the caption leaves the skin to draw the whole frame; the clip flags keep siblings and
  // children from painting over each other.
  const LONG style = ::GetWindowLongW(hwnd_, GWL_STYLE);
  ::SetWindowLongW(hwnd_, GWL_STYLE, (style & ~WS_CAPTION) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  back_image_ = FindControl(L"back_image");
  gif_image_ = FindControl(L"gif_image");
  // dynamic_cast yields null when the skin gives this name another control type, so these typed
  // pointers can be null even if the name exists.
  image_view_ = dynamic_cast<UiImageView*>(FindControl(L"image_view"));
  close_btn_ = FindControl(L"close_btn");
  close_btn_max_ = FindControl(L"close_btn_max");
  scale_info_bg_ = FindControl(L"scale_info_bg");
  scale_info_ = dynamic_cast<ui::Label*>(FindControl(L"scale_info"));
  progress_info_bg_ = FindControl(L"progress_info_bg");
  progress_info_ = dynamic_cast<ui::Label*>(FindControl(L"progress_info"));
  nextimage_btn_ = FindControl(L"nextimage_btn");
  preimage_btn_ = FindControl(L"preimage_btn");
  tool_bar_ = FindControl(L"tool_bar");
  tool_bar_btns_ = FindControl(L"tool_bar_btns");
  num_tip_bg_ = FindControl(L"num_tip_bg");
  num_info_ = dynamic_cast<ui::Label*>(FindControl(L"num_info"));
  normal_btn_ = FindControl(L"normal_btn");
  max_btn_ = FindControl(L"max_btn");
  restore_btn_ = FindControl(L"restore_btn");
  magnify_btn_ = FindControl(L"magnify_btn");
  reduce_btn_ = FindControl(L"reduce_btn");
  rotate_btn_ = FindControl(L"rotate_btn");
  save_btn_ = FindControl(L"save_btn");
  // The maximised close button starts hidden; OnSize shows it only while maximised.
  SetVisible(close_btn_max_, false);
}

// Only the margin follows |maximised|; the SetPos call changes nothing but the z-order and always
// makes the window not topmost.
void ImageViewForm::ApplyFrameState(bool maximised) {
  if (image_view_) {
    const int margin = maximised ? 0 : kImageMargin;
    image_view_->SetMargin(RECT{margin, margin, margin, margin});
  }
  SetPos(RECT{0, 0, 0, 0}, SWP_NOSIZE | SWP_NOMOVE, HWND_NOTOPMOST);
}

// Passes the picture's size (0 by 0 without a view) and the work area's width and height to
// CalcImageWindowSize, and hands back its picture area and border.
void ImageViewForm::GetWindowSizeForImage(int* width, int* height, int* border) {
  const RECT area = CurrentWorkArea();
  const image_view::ImageWindowSize size = image_view::CalcImageWindowSize(
      image_view_ ? image_view_->GetImageWidth() : 0, image_view_ ? image_view_->GetImageHeight() : 0,
      area.right - area.left, area.bottom - area.top, ::IsZoomed(hwnd_) != FALSE);
  *width = size.width;
  *height = size.height;
  *border = size.border;
}

// Shows |file| as the background of gif_image_ at a fixed size, with ui::kSizeAuto for the loading
// animation, and hides the image view.
void ImageViewForm::SetLoadingImage(const std::wstring& file, int width, int height) {
  if (!gif_image_)
    return;
  gif_image_->SetBkImage(file);
  gif_image_->SetFixedWidth(width);
  gif_image_->SetFixedHeight(height);
  SetVisible(gif_image_, true);
  SetVisible(image_view_, false);
}

bool ImageViewForm::ShowImage(bool fit_window, bool no_save, std::wstring path,
                              std::unique_ptr<Gdiplus::Image> decoded) {
  if (path.empty())
    return false;
  image_path_.clear();
  SetEnabled(save_btn_, !no_save);
  // Resets the minimum before sizing so that an earlier animated picture's minimum, set below,
  // cannot hold the window large.
  SetMinInfo(image_view::kMinWindowWidth, image_view::kMinWindowHeight);
  SetVisible(scale_info_bg_, false);
  SetVisible(progress_info_bg_, false);
  ApplyFrameState(::IsZoomed(hwnd_) != FALSE);
  image_path_ = path;
  // The view's frame count for the new picture decides the branch below; with no view it is 0, the
  // still-picture path.
  const int frames = image_view_ ? image_view_->SetImagePath(path, std::move(decoded)) : 0;
  int width = 0, height = 0, border = 0;
  GetWindowSizeForImage(&width, &height, &border);
  // For example, a 200 pixel wide picture area with a 24 pixel border gives 224, raised to
  // kMinWindowWidth if that is larger.
  const int window_width = std::max(width + border, image_view::kMinWindowWidth);
  const int window_height = std::max(height + border, image_view::kMinWindowHeight);
  if (fit_window)
    SetPos(RECT{0, 0, window_width, window_height}, SWP_NOMOVE, HWND_TOP);
  // An animated picture plays in gif_image_ at the computed size. The window may not shrink below
  // it, and the zoom and rotate tools are disabled because they act only on image_view_.
  if (frames > 1) {
    SetMinInfo(window_width, window_height);
    SetLoadingImage(path, width, height);
    SetToolsEnabled(false);
  } else {
    SetVisible(gif_image_, false);
    SetVisible(image_view_, true);
    // Lets the first WM_PAINT after this show the zoom box once the view has its fitted scale.
    fit_pending_ = true;
    SetToolsEnabled(true);
    UpdateNavInfo();
  }
  return true;
}

// Sizing here uses whatever picture the image view last held. image_path_ stays empty, so the save
// button does nothing until a picture arrives.
bool ImageViewForm::ShowLoading() {
  image_path_.clear();
  SetEnabled(save_btn_, false);
  SetMinInfo(image_view::kMinWindowWidth, image_view::kMinWindowHeight);
  SetVisible(scale_info_bg_, false);
  ApplyFrameState(::IsZoomed(hwnd_) != FALSE);
  int width = 0, height = 0, border = 0;
  GetWindowSizeForImage(&width, &height, &border);
  SetPos(RECT{0, 0, std::max(width + border, image_view::kMinWindowWidth),
              std::max(height + border, image_view::kMinWindowHeight)},
         SWP_NOMOVE);
  SetLoadingImage(ProgramPath(L"themes\\default\\about\\loading.gif"), ui::kSizeAuto,
                  ui::kSizeAuto);
  SetToolsEnabled(false);
  return true;
}

void ImageViewForm::ShowDownloadProgress(int percent) {
  SetVisible(progress_info_bg_, true);
  // A percent of 42 reads "42%".
  if (progress_info_)
    progress_info_->SetText(velt::StringPrintfW(L"%d%%", percent));
}

std::wstring ImageViewForm::GetScaleText() const {
  return scale_info_ ? scale_info_->GetText() : std::wstring();
}

void ImageViewForm::UpdateScaleInfo(bool show) {
  if (!show || !image_view_) {
    SetVisible(scale_info_bg_, false);
    return;
  }
  // Converts the view's scale to a whole percent, with IsRoundPercent choosing how it rounds.
  const int percent = image_view::ScalePercent(image_view_->GetScale(), image_view_->IsRoundPercent());
  if (percent == 100 && fit_pending_)
    return;  // a picture that fits at 100 % shows no box when it first appears
  // "Actual size" is enabled only when the view is visible and the zoom differs from 100 %.
  SetEnabled(normal_btn_, percent != 100 && IsShown(image_view_));
  if (scale_info_)
    scale_info_->SetText(velt::StringPrintfW(L"%d%%", percent));
  SetVisible(scale_info_bg_, true);
  // Each shown box posts its own hide message for 2000 ms later, which HandleMessage turns into
  // hiding scale_info_bg_.
  CefPostDelayedTask(TID_UI, base::Bind(&HideScaleInfoLater, hwnd_), kScaleInfoMs);
}

// Only the zoom, rotate and frame buttons change; the save and navigation buttons keep their own
// state.
void ImageViewForm::SetToolsEnabled(bool enabled) {
  for (ui::Control* control :
       {normal_btn_, magnify_btn_, reduce_btn_, rotate_btn_, max_btn_, restore_btn_})
    SetEnabled(control, enabled);
}

// Converts the screen cursor to window-relative coordinates, which every rectangle test below
// compares against.
POINT ImageViewForm::CursorInWindow() const {
  POINT cursor = {0, 0};
  ::GetCursorPos(&cursor);
  RECT window = {0, 0, 0, 0};
  ::GetWindowRect(hwnd_, &window);
  return POINT{cursor.x - window.left, cursor.y - window.top};
}

// True only where dragging pans: over the shown part of a picture larger than its area.
bool ImageViewForm::OverLargerPicture(POINT point) const {
  return image_view_ && image_view_->IsLarger() && InRect(image_view_->GetShownRect(), point);
}

void ImageViewForm::UpdateHoverTools() {
  RECT client = {0, 0, 0, 0};
  ::GetClientRect(hwnd_, &client);
  const bool inside = InRect(client, CursorInWindow());
  // The neighbour buttons follow the mouse only when neighbours_shown_ is set; otherwise they are
  // never made visible here.
  if (neighbours_shown_) {
    SetVisible(nextimage_btn_, inside);
    SetVisible(preimage_btn_, inside);
  }
  if (inside) {
    // Here the test is a scale of exactly 1.0, not the rounded percent that UpdateScaleInfo uses.
    SetEnabled(normal_btn_, image_view_ && image_view_->GetScale() != 1.0 && IsShown(image_view_));
    const bool maximised = ::IsZoomed(hwnd_) != FALSE;
    SetVisible(max_btn_, !maximised);
    SetVisible(restore_btn_, maximised);
  }
  SetVisible(tool_bar_, inside);
}

bool ImageViewForm::IsPointOnTools(int x, int y) {
  for (ui::Control* control :
       {close_btn_, close_btn_max_, tool_bar_btns_, nextimage_btn_, preimage_btn_}) {
    // Hidden controls never count, so the restored close button does not block a maximised window,
    // and the reverse.
    if (IsShown(control) && InRect(control->GetPos(), POINT{x, y}))
      return true;
  }
  return false;
}

void ImageViewForm::UpdateNavInfo() {
  ImageViewManager* manager = ImageViewManager::GetInstance();
  const bool has_next = manager->CanNavigate(true);
  const bool has_prev = manager->CanNavigate(false);
  auto* strings = ui::MutiLanSupport::GetInstance();
  if (nextimage_btn_) {
    nextimage_btn_->SetEnabled(has_next);
    // An enabled button has no tooltip; at the end of the list the tooltip gives the "last"
    // string, and at the start the "first" one.
    nextimage_btn_->SetToolTipText(has_next ? L"" : strings->GetString(L"STRID_IMAGEVIEWFORM_LAST"));
  }
  if (preimage_btn_) {
    preimage_btn_->SetEnabled(has_prev);
    preimage_btn_->SetToolTipText(has_prev ? L"" : strings->GetString(L"STRID_IMAGEVIEWFORM_FIRST"));
  }
  int index = 0, count = 0;
  manager->GetIndexAndCount(&index, &count);
  // Index 3 of 5 shows "3 / 5". If the current picture is not in the list, FindCurrent's -1
  // becomes 0 and the counter hides; a list of one also hides it.
  const bool numbered = count >= 2 && index >= 1;
  if (numbered && num_info_)
    num_info_->SetText(velt::StringPrintfW(L"%d / %d", index, count));
  SetVisible(num_tip_bg_, numbered);
  // Refreshes the hover tools so that the new enabled states and visibility take effect at once.
  UpdateHoverTools();
}

// handled stays false so the base class still gets the click. The screen anchor is kept for
// OnMouseMove, and a drag starts only over a larger picture.
LRESULT ImageViewForm::OnLButtonDown(UINT, WPARAM, LPARAM, bool& handled) {
  handled = false;
  ::GetCursorPos(&drag_anchor_);
  const POINT point = CursorInWindow();
  if (IsPointOnTools(point.x, point.y))
    return 0;
  if (OverLargerPicture(point)) {
    dragging_ = true;
    ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
  }
  return 0;
}

LRESULT ImageViewForm::OnLButtonUp(UINT, WPARAM, LPARAM, bool& handled) {
  handled = false;
  dragging_ = false;
  return 0;
}

LRESULT ImageViewForm::OnMouseMove(UINT, WPARAM, LPARAM, bool& handled) {
  handled = false;
  POINT cursor = {0, 0};
  ::GetCursorPos(&cursor);
  if (dragging_) {
    // With the anchor at (100,100) and the cursor at (110,95), Pan receives (-10, 5). The anchor
    // then moves to the cursor, so each move pans by its own step.
    if (cursor.x != drag_anchor_.x || cursor.y != drag_anchor_.y) {
      // The picture follows the mouse.
      if (image_view_)
        image_view_->Pan(drag_anchor_.x - cursor.x, drag_anchor_.y - cursor.y);
      drag_anchor_ = cursor;
      ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
      handled = true;
    }
    return 0;
  }
  // Outside a drag the anchor tracks the cursor, and the four-way cursor marks where a drag would
  // pan.
  drag_anchor_ = cursor;
  const POINT point = CursorInWindow();
  if (!IsPointOnTools(point.x, point.y) && OverLargerPicture(point))
    ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEALL));
  return 0;
}

LRESULT ImageViewForm::OnMouseWheel(UINT, WPARAM wparam, LPARAM, bool& handled) {
  handled = true;
  if (IsShown(image_view_)) {
    // A non-positive delta, a roll toward the user, passes true: the same flag the reduce button
    // passes.
    image_view_->Zoom(GET_WHEEL_DELTA_WPARAM(wparam) <= 0);
    UpdateScaleInfo(true);
    const POINT point = CursorInWindow();
    const wchar_t* cursor =
        OverLargerPicture(point) ? (dragging_ ? IDC_HAND : IDC_SIZEALL) : IDC_ARROW;
    ::SetCursor(::LoadCursorW(nullptr, cursor));
  }
  UpdateHoverTools();
  return 0;
}

LRESULT ImageViewForm::OnNcHitTest(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  ::GetCursorPos(&drag_anchor_);
  const POINT point = CursorInWindow();
  const bool maximised = ::IsZoomed(hwnd_) != FALSE;
  ui::Control* close = maximised ? close_btn_max_ : close_btn_;
  handled = true;
  if (close) {
    const RECT pos = close->GetPos();
    // Strict comparisons exclude the close button's edges. Inside it HTCLIENT lets the button take
    // the click instead of the frame dragging the window.
    if (point.x > pos.left && point.x < pos.right && point.y > pos.top && point.y < pos.bottom)
      return HTCLIENT;
  }
  // Over a larger picture HTCLIENT makes a press pan it rather than move the window. While
  // restored, the tool bar buttons' area is left to the base hit test.
  if (OverLargerPicture(point) &&
      (maximised || !tool_bar_btns_ || !InRect(tool_bar_btns_->GetPos(), point)))
    return HTCLIENT;
  return ui::WindowImplBase::OnNcHitTest(message, wparam, lparam, handled);
}

LRESULT ImageViewForm::OnSize(UINT, WPARAM wparam, LPARAM, bool& handled) {
  handled = false;
  // Minimising and other size kinds change nothing; only restore and maximise swap the frame.
  if (!back_image_ || !image_view_ || (wparam != SIZE_RESTORED && wparam != SIZE_MAXIMIZED))
    return 0;
  const bool maximised = wparam == SIZE_MAXIMIZED;
  back_image_->SetBkImage(maximised ? kBackImageMaximised : kBackImageNormal);
  const int margin = maximised ? 0 : kImageMargin;
  image_view_->SetMargin(RECT{margin, margin, margin, margin});
  // A maximised viewer becomes topmost and a restored one goes back to normal z-order.
  SetPos(RECT{0, 0, 0, 0}, SWP_NOSIZE | SWP_NOMOVE, maximised ? HWND_TOPMOST : HWND_NOTOPMOST);
  SetVisible(restore_btn_, maximised);
  SetVisible(close_btn_max_, maximised);
  SetVisible(max_btn_, !maximised);
  SetVisible(close_btn_, !maximised);
  return 0;
}

LRESULT ImageViewForm::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kHideScaleInfoMessage:
      SetVisible(scale_info_bg_, false);
      break;
    case WM_KEYDOWN:
      // Escape closes with result 1, the same as the close buttons; the right and left arrows move
      // to the next and previous picture.
      if (wparam == VK_ESCAPE)
        Close(1);
      else if (wparam == VK_LEFT || wparam == VK_RIGHT)
        ImageViewManager::GetInstance()->Navigate(wparam == VK_RIGHT);
      break;
    case WM_CLOSE:
      if (!::IsWindowEnabled(hwnd_)) {
        // The save dialog owns the window until it ends.
        ::SetForegroundWindow(hwnd_);
        // Returning 0 swallows the close, so the window survives while the dialog is open.
        return 0;
      }
      break;
    case WM_KILLFOCUS:
      KillFocus();
      break;
    case WM_PAINT: {
      // The base paints first. UpdateScaleInfo runs while fit_pending_ is still true, so a picture
      // that fits at 100 % shows no box; only then is the flag cleared.
      const LRESULT result = ui::WindowImplBase::HandleMessage(message, wparam, lparam);
      if (fit_pending_ && IsShown(image_view_)) {
        UpdateScaleInfo(true);
        fit_pending_ = false;
      }
      return result;
    }
    case WM_NCMOUSEMOVE:
    case WM_NCMOUSELEAVE:
      // Most of the window hit-tests as caption, so its mouse moves arrive as nonclient messages
      // and must refresh the hover tools too.
      UpdateHoverTools();
      break;
    case WM_NCLBUTTONDBLCLK:
      return 0;  // a double click does not maximise
    default:
      break;
  }
  return ui::WindowImplBase::HandleMessage(message, wparam, lparam);
}

bool ImageViewForm::OnNotify(ui::EventArgs* event) {
  // Non-click events and events without a sender pass through unhandled, returning true.
  if (event->type != ui::EventType::Click || !event->sender)
    return true;
  const std::wstring name = event->sender->GetName();
  ImageViewManager* manager = ImageViewManager::GetInstance();
  if (name == L"close_btn" || name == L"close_btn_max") {
    Close(1);
  } else if (name == L"preimage_btn" || name == L"nextimage_btn") {
    manager->Navigate(name == L"nextimage_btn");
  } else if (name == L"normal_btn" && image_view_) {
    image_view_->ResetScale();
    UpdateScaleInfo(true);
  } else if (name == L"max_btn" || name == L"restore_btn") {
    ::ShowWindow(hwnd_, name == L"max_btn" ? SW_MAXIMIZE : SW_RESTORE);
  } else if ((name == L"magnify_btn" || name == L"reduce_btn") && image_view_) {
    image_view_->Zoom(name == L"reduce_btn");
    UpdateScaleInfo(true);
  } else if (name == L"rotate_btn" && image_view_) {
    image_view_->Rotate();
  } else if (name == L"save_btn" && !image_path_.empty()) {
    ShowSaveDialog();
  }
  return true;
}

std::wstring ImageViewForm::SaveFileName() const {
  std::wstring mime, extension;
  GetImageTypeInfo(image_path_, &mime, &extension);
  const velt::LocalTimeParts now = velt::Time::Now().ToLocalParts();
  // The name is "IMG", the local date, "_" and the time as zero-padded fields, then the picture's
  // extension, which is empty when its type is unknown.
  return velt::StringPrintfW(L"IMG%04d%02d%02d_%02d%02d%02d", now.year, now.month,
                             now.day_of_month, now.hour, now.minute, now.second) +
         extension;
}

std::pair<std::wstring, std::wstring> ImageViewForm::SaveFilter() const {
  std::wstring mime, extension;
  GetImageTypeInfo(image_path_, &mime, &extension);
  const std::wstring description = ui::MutiLanSupport::GetInstance()->GetString(L"STRING_PIC_FILE");
  // A ".png" picture gives the description followed by "(*.png)" and the pattern "*.png"; an empty
  // extension gives the pattern "*".
  return {velt::StringPrintfW(L"%s(*%s)", description.c_str(), extension.c_str()), L"*" + extension};
}

void ImageViewForm::ShowSaveDialog() {
  auto* dialog = new CFileDialogEx();
  const auto filter = SaveFilter();
  dialog->SetFilter({filter});
  dialog->SetDefaultFileName(SaveFileName().c_str());
  // With the viewer as owner, the dialog disables it while open, which is what the WM_CLOSE check
  // above relies on.
  dialog->ofn.hwndOwner = hwnd_;
  dialog->ShowSaveDialogAsync(BindWeak(&ImageViewForm::OnSaveDialogResult, this));
}

void ImageViewForm::OnSaveDialogResult(int result, std::wstring path) {
  // A zero result, the dialog ending without a name, returns early, as does either path reaching
  // MAX_PATH. CopyFileW with FALSE overwrites an existing target file.
  if (!result || image_path_.size() >= MAX_PATH || path.size() >= MAX_PATH)
    return;
  ::CopyFileW(image_path_.c_str(), path.c_str(), FALSE);
}
