// The capture window's chrome around the selection: veil, edges, handles, tool bar, send bar
// and size tip, placed by the geometry of capture_selection.
#include "base/util/string_util.h"
#include "ui/control/label.h"
#include "uikit/capture_tool.h"
#include "uikit/capture_window.h"
#include "uikit/color_palette.h"

namespace {

// The send bar's fixed height. LayoutToolbars also uses it to judge whether the bar would fall
// inside the selection.
constexpr int kSendBarHeight = 30;
constexpr int kSizeTipWidth = 75;
constexpr int kSizeTipHeight = 40;

}  // namespace

// Before the window exists (hwnd_ null), the whole screen size stands in for the client area, so
// layout code can run earlier.
RECT CaptureWindow::GetClientRectangle() const {
  RECT client{0, 0, screen_width_, screen_height_};
  if (hwnd_ != nullptr)
    ::GetClientRect(hwnd_, &client);
  return client;
}

RECT CaptureWindow::GetClampedSelection() const {
  return ClampSelection(selection_, GetClientRectangle());
}

// Positions a control through its left and top margin. A negative width or height keeps the
// control's own size, as the handles do. An unknown name is skipped.
void CaptureWindow::PlaceControl(const wchar_t* name, int x, int y, int width, int height,
                                 bool visible) {
  ui::Control* control = FindControl(name);
  if (control == nullptr)
    return;
  control->SetMargin(RECT{x, y, 0, 0});
  if (width >= 0)
    control->SetFixedWidth(width);
  if (height >= 0)
    control->SetFixedHeight(height);
  control->SetVisibleAnimated(visible);
}

void CaptureWindow::SetSelectRect(const RECT& rect) {
  const RECT client = GetClientRectangle();
  // Everything here is placed from the clamped rectangle, so a drag past the screen edge never
  // pushes the veil or handles outside the client area.
  const SelectionChrome chrome = ComputeSelectionChrome(ClampSelection(rect, client), client);
  auto panel = [this](const wchar_t* name, int size, bool horizontal) {
    ui::Control* control = FindControl(name);
    if (control == nullptr)
      return;
    // A zero-size panel is only hidden; its old fixed size stays until it is shown again.
    if (size > 0) {
      if (horizontal)
        control->SetFixedWidth(size);
      else
        control->SetFixedHeight(size);
    }
    control->SetVisibleAnimated(size > 0);
  };
  panel(L"left_panel", chrome.left_panel_width, true);
  panel(L"top_panel", chrome.top_panel_height, false);
  panel(L"right_panel", chrome.right_panel_width, true);
  panel(L"bottom_panel", chrome.bottom_panel_height, false);
  // The name order must match the index order of chrome.lines.
  static const wchar_t* const kLines[kLineCount] = {L"track_left_line", L"track_top_line",
                                                     L"track_right_line", L"track_bottom_line"};
  for (int i = 0; i < kLineCount; ++i) {
    const ChromePiece& p = chrome.lines[i];
    PlaceControl(kLines[i], p.x, p.y, p.width, p.height, p.visible);
  }
  // The name order must match the index order of chrome.handles.
  static const wchar_t* const kHandles[kHandleCount] = {
      L"track_topleft", L"track_topright", L"track_bottomleft", L"track_bottomright",
      L"track_left",    L"track_top",      L"track_right",      L"track_bottom"};
  for (int i = 0; i < kHandleCount; ++i) {
    const ChromePiece& p = chrome.handles[i];
    PlaceControl(kHandles[i], p.x, p.y, -1, -1, p.visible);
  }
}

int CaptureWindow::HitTest(POINT point) const {
  RECT toolbar;
  // The toolbar rectangle goes to the hit test only while the toolbar is visible; over a hidden
  // one, the point is tested against the selection alone.
  const bool over_toolbar = toolbar_box_ != nullptr && toolbar_box_->IsVisible();
  if (over_toolbar)
    toolbar = toolbar_box_->GetPos();
  return HitTestSelection(GetClampedSelection(), point.x, point.y,
                          over_toolbar ? &toolbar : nullptr);
}

void CaptureWindow::SetHitCursor(int code) {
  ::SetCursor(::LoadCursorW(nullptr, HitCursorId(code)));
}

// The height is the toolbar's minimum height plus the palette root's fixed height when the palette
// is shown. Along the way it shows or hides the palette, and switches the slider or the swatches
// for the current tool.
RECT CaptureWindow::GetToolbarRect() {
  const RECT c = GetClampedSelection();
  int height = toolbar_box_ ? std::max(toolbar_box_->GetMinHeight(), 0) : 0;
  if (palette_ != nullptr) {
    if (palette_shown_) {
      palette_->SetVisibleAnimated(true);
      const bool blur = tool_ == kToolMosaic || tool_ == kToolFrostedGlass;
      if (ui::Control* range = FindControl(L"range_box"))
        range->SetVisibleAnimated(blur);
      if (ui::Control* colors = FindControl(L"color_block"))
        colors->SetVisibleAnimated(!blur);
      if (ui::Control* root = palette_->GetRootControl())
        height += std::max(root->GetFixedHeight(), 0);
    } else {
      palette_->SetVisibleAnimated(false);
    }
  }
  return ComputeToolbarRect(c, toolbar_width_, height, screen_height_);
}

void CaptureWindow::LayoutToolbars(bool hide_when_inside) {
  const RECT rect = GetToolbarRect();
  const RECT c = GetClampedSelection();
  const bool selected = GetPhase() == kPhaseSelected;
  if (ui::Control* toolbar = FindControl(L"toolbar")) {
    if (!selected) {
      toolbar->SetVisibleAnimated(false);
    } else if (hide_when_inside && rect.top > c.top && rect.bottom < c.bottom) {
      toolbar->SetVisibleAnimated(false);
    } else {
      toolbar->SetMargin(RECT{rect.left, rect.top, 0, 0});
      toolbar->SetFixedWidth(rect.right - rect.left);
      toolbar->SetVisibleAnimated(true);
    }
  }
  // Without a send name the send bar is never placed.
  if (send_info_.empty())
    return;
  const POINT p = ComputeSendBarPosition(c, send_bar_width_, screen_width_);
  const bool inside = hide_when_inside && p.y > c.top && p.y + kSendBarHeight < c.bottom;
  PlaceControl(L"toolbar2", p.x, p.y, send_bar_width_, kSendBarHeight, selected && !inside);
}

void CaptureWindow::UpdateSizeTip() {
  ui::Control* tip = FindControl(L"size_tip");
  if (tip == nullptr)
    return;
  // The tip shows only while a selection is being dragged out.
  if (GetPhase() != kPhaseSelecting) {
    tip->SetVisibleAnimated(false);
    return;
  }
  POINT cursor = {};
  ::GetCursorPos(&cursor);
  const RECT c = GetClampedSelection();
  // The cursor is in screen coordinates; subtracting the virtual screen's origin turns it into
  // window coordinates, which matters when a monitor lies left of or above the primary one.
  const POINT p = ComputeSizeTipPosition(cursor.x - screen_left_, cursor.y - screen_top_, c,
                                         screen_width_, screen_height_);
  PlaceControl(L"size_tip", p.x, p.y, kSizeTipWidth, kSizeTipHeight, true);
  if (auto* size = dynamic_cast<ui::Label*>(FindControl(L"tip_size")))
    size->SetText(velt::StringPrintfW(L"(%d*%d)", c.right - c.left + 1, c.bottom - c.top + 1));
}
