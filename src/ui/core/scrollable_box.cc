/*
 * Implements the scrolling container: children are arranged in unscrolled coordinates by the
 * layout, and the size they need becomes the range of two optional owned scroll bars whose
 * positions are the scroll position. SetPos leads to LayoutAndUpdateScrollBars, then to the
 * per-axis update and UpdateScrollBar, which may call SetPos again when a bar appears or
 * disappears, with updating_ marking that nested pass. Each scroll command ends in SetScrollPos,
 * which clamps, moves the bars, loads images near the view, repaints and dispatches ScrollChange.
 * Line scrolls run through scroll_animation_, and ScrollToBottom can slide the content with
 * render_offset_animation_. Paint and FindControl shift the non-floating children by the scroll
 * position.
 */
#include "ui/core/scrollable_box.h"

#include <algorithm>
#include <cstdlib>

#include "ui/control/scroll_bar.h"
#include "ui/core/window.h"
#include "ui/utils/markup_values.h"

namespace ui {

namespace {

// The first scrollable box painted in the process loads the images in its view once.
bool g_first_paint = true;

// A bar with range 0 exists but has nothing to scroll, so it counts as absent for positions and
// input.
bool IsActive(const ScrollBar* bar) {
  return bar != nullptr && bar->GetScrollRange() != 0;
}

// Line scrolls glide to a stop.
constexpr double kLineSpeedDownRatio = 0.5;
constexpr double kLineSpeedDownFactor = -0.012;
// The slide after a jump to the bottom.
constexpr double kOffsetSpeedUpRatio = 0.3;
constexpr double kOffsetSpeedUpFactor = 0.003;
constexpr double kOffsetSpeedDownRatio = 0.7;
constexpr int kOffsetMaxMs = 650;

}  // namespace

ScrollableBox::ScrollableBox(std::unique_ptr<Layout> layout)
    : Box(std::move(layout)),
      scroll_animation_(std::make_unique<AnimationPlayer>()),
      render_offset_animation_(std::make_unique<AnimationPlayer>()) {
  SetClip(true);
}

// The animations, whose callbacks scroll this box, are destroyed before the bars that hold the
// scroll position.
ScrollableBox::~ScrollableBox() {
  scroll_animation_.reset();
  render_offset_animation_.reset();
  horizontal_bar_.reset();
  vertical_bar_.reset();
}

// The next Paint of any scrollable box in the process loads its visible images again.
void ScrollableBox::ResetFirstPaintForTesting() {
  g_first_paint = true;
}

bool ScrollableBox::IsVerticalBarActive() const {
  return IsActive(vertical_bar_.get());
}

bool ScrollableBox::IsHorizontalBarActive() const {
  return IsActive(horizontal_bar_.get());
}

SIZE ScrollableBox::GetScrollPos() const {
  return SIZE{IsHorizontalBarActive() ? horizontal_bar_->GetScrollPos() : 0,
              IsVerticalBarActive() ? vertical_bar_->GetScrollPos() : 0};
}

SIZE ScrollableBox::GetScrollRange() const {
  return SIZE{horizontal_bar_ ? horizontal_bar_->GetScrollRange() : 0,
              vertical_bar_ ? vertical_bar_->GetScrollRange() : 0};
}

// ---------------------------------------------------------------------------------------------
// Bars

void ScrollableBox::EnableScrollBars(bool vertical, bool horizontal) {
  // A new bar starts hidden with range 0, so it stays inactive until a layout finds overflow; it
  // gets only the window here and this box as parent later through SetWindow.
  auto make_bar = [this](bool is_horizontal) {
    auto bar = std::make_unique<ScrollBar>();
    bar->SetVisible(false);
    bar->SetScrollRange(0);
    bar->SetOwner(this);
    bar->SetWindow(window_, nullptr, false);
    if (is_horizontal)
      bar->SetHorizontal(true);
    bar->SetClass(is_horizontal ? L"hscrollbar" : L"vscrollbar");
    return bar;
  };
  // An existing bar is kept with its position and style; false deletes it.
  if (!vertical)
    vertical_bar_.reset();
  else if (!vertical_bar_)
    vertical_bar_ = make_bar(false);
  if (!horizontal)
    horizontal_bar_.reset();
  else if (!horizontal_bar_)
    horizontal_bar_ = make_bar(true);
  Arrange();
}

void ScrollableBox::SetWindow(Window* window, Box* parent, bool init) {
  // The bars get this box as parent and are attached before the box itself.
  if (vertical_bar_)
    vertical_bar_->SetWindow(window, this, init);
  if (horizontal_bar_)
    horizontal_bar_->SetWindow(window, this, init);
  Box::SetWindow(window, parent, init);
}

void ScrollableBox::SetMouseEnabled(bool enabled) {
  if (vertical_bar_)
    vertical_bar_->SetMouseEnabled(enabled);
  if (horizontal_bar_)
    horizontal_bar_->SetMouseEnabled(enabled);
  Box::SetMouseEnabled(enabled);
}

// ---------------------------------------------------------------------------------------------
// Layout

void ScrollableBox::SetPos(const RECT& rect) {
  // With hold_end_, a view at the bottom stays there: range 400 and position 400, then content
  // growing to range 600, scrolls to 600 after the layout.
  const bool at_bottom = hold_end_ && IsVerticalBarActive() &&
                         vertical_bar_->GetScrollPos() == vertical_bar_->GetScrollRange();
  // The layout can run code that destroys this box, so nothing is touched afterwards once the flag
  // has expired.
  auto alive = GetWeakFlag();
  LayoutAndUpdateScrollBars(rect);
  if (!alive.expired() && at_bottom && IsVerticalBarActive())
    ScrollToBottom(false, false);
}

void ScrollableBox::LayoutAndUpdateScrollBars(const RECT& rect) {
  auto alive = GetWeakFlag();
  Control::SetPos(rect);
  if (alive.expired())
    return;
  RECT content = GetContentPos();
  SIZE required = {0, 0};
  if (!items_.empty()) {
    // Solid bars take their width or height plus padding from the content area so that children
    // are not laid out beneath them; floating bars overlay the content.
    if (!bars_float_) {
      if (IsVerticalBarActive())
        content.right -= vertical_bar_->GetFixedWidth() + scroll_bar_padding_.right;
      if (IsHorizontalBarActive())
        content.bottom -= horizontal_bar_->GetFixedHeight() + scroll_bar_padding_.bottom;
    }
    // With no children the required size stays (0, 0), so any active bar loses its range.
    required = layout_->ArrangeChildren(items_, content);
  }
  const RECT whole = rect_;
  UpdateVerticalScrollBar(whole, required.cy);
  UpdateHorizontalScrollBar(whole, required.cx);
}

void ScrollableBox::UpdateVerticalScrollBar(const RECT& rect, int required_height) {
  if (!vertical_bar_)
    return;
  const RECT p = scroll_bar_padding_;
  const RECT padding = layout_->GetPadding();
  // The bar runs along the right edge inside scroll_bar_padding_: right 300, padding right 2 and
  // bar width 10 give left 288 and right 298.
  const RECT bar_rect = {rect.right - p.right - vertical_bar_->GetFixedWidth(), rect.top + p.top,
                         rect.right - p.right, rect.bottom - p.bottom};
  // The view is the box height less the layout padding; required 1000, height 420 and padding 10
  // and 10 give a view of 400 and an overflow of 600.
  const int view = (rect.bottom - rect.top) - padding.top - padding.bottom;
  UpdateScrollBar(vertical_bar_.get(), bar_rect, required_height - view);
}

void ScrollableBox::UpdateHorizontalScrollBar(const RECT& rect, int required_width) {
  if (!horizontal_bar_)
    return;
  const RECT p = scroll_bar_padding_;
  const RECT padding = layout_->GetPadding();
  const RECT bar_rect = {rect.left + p.left,
                         rect.bottom - p.bottom - horizontal_bar_->GetFixedHeight(),
                         rect.right - p.right, rect.bottom - p.bottom};
  const int view = (rect.right - rect.left) - padding.left - padding.right;
  UpdateScrollBar(horizontal_bar_.get(), bar_rect, required_width - view);
}

void ScrollableBox::UpdateScrollBar(ScrollBar* bar, const RECT& bar_rect, int overflow) {
  if (overflow > 0 && bar->GetScrollRange() == 0) {
    // The bar has just become necessary: lay out again so that a solid bar takes its room.
    bar->SetScrollRange(overflow);
    bar->SetScrollPos(0);
    // While updating_ is set, a nested layout that finds no overflow does not remove the bar that
    // was just added.
    updating_ = true;
    SetPos(rect_);
    updating_ = false;
    // The nested SetPos has already placed the bar, so this outer call stops here.
    return;
  }
  if (bar->GetScrollRange() == 0)
    return;
  if (overflow <= 0 && !updating_) {
    // The content fits now: the bar is reset to 0 and the box laid out again so that a solid bar's
    // room goes back to the content.
    bar->SetScrollPos(0);
    bar->SetScrollRange(0);
    SetPos(rect_);
    return;
  }
  bar->SetPos(bar_rect);
  if (bar->GetScrollRange() != overflow) {
    const int old_pos = bar->GetScrollPos();
    bar->SetScrollRange(std::abs(overflow));
    // When the new range made the bar lower its position, the box is laid out again.
    if (bar->GetScrollPos() < old_pos)
      SetPos(rect_);
  }
}

// ---------------------------------------------------------------------------------------------
// Scrolling

void ScrollableBox::StopScrollAnimation() {
  scroll_animation_->Reset();
}

void ScrollableBox::SetScrollPos(SIZE pos) {
  // Only the vertical axis is clamped here; reaching either end also stops a running line scroll
  // so that it does not keep pushing past the end.
  if (pos.cy < 0) {
    pos.cy = 0;
    StopScrollAnimation();
  } else if (pos.cy > GetScrollRange().cy) {
    pos.cy = GetScrollRange().cy;
    StopScrollAnimation();
  }
  int dx = 0;
  int dy = 0;
  if (IsVerticalBarActive()) {
    const int old = vertical_bar_->GetScrollPos();
    vertical_bar_->SetScrollPos(pos.cy);
    // The change is measured on the bar, so it is the move actually applied rather than the one
    // asked for.
    dy = vertical_bar_->GetScrollPos() - old;
  }
  if (IsHorizontalBarActive()) {
    const int old = horizontal_bar_->GetScrollPos();
    horizontal_bar_->SetScrollPos(pos.cx);
    dx = horizontal_bar_->GetScrollPos() - old;
  }
  // No movement means no image loading, no repaint and no event, so repeated calls at an end cost
  // little.
  if (dx == 0 && dy == 0)
    return;
  LoadImagesInView();
  Invalidate();
  if (window_) {
    // The event is sent only when the box has a window, since the mouse position comes from it.
    EventArgs event;
    event.type = EventType::ScrollChange;
    event.sender = this;
    event.mouse_point = window_->GetLastMousePos();
    event.timestamp = ::GetTickCount();
    DispatchEvent(&event);
  }
}

void ScrollableBox::SetVerticalScrollPos(int y) {
  SetScrollPos(SIZE{GetScrollPos().cx, y});
}

void ScrollableBox::StepLine(bool up, int delta) {
  // A unit of 0 uses kZeroUnitStep; the wheel delta caps the step: unit 30 with delta 120 steps
  // 30, delta 10 steps 10, and -1 from the keys steps the whole unit.
  const int unit = vertical_scroll_unit_ == 0 ? kZeroUnitStep : vertical_scroll_unit_;
  const int step = delta == -1 ? unit : std::min(unit, delta);
  const int p = GetScrollPos().cy;
  // Already at the end in that direction: no animation is started.
  if (up ? p <= 0 : p >= GetScrollRange().cy)
    return;
  AnimationPlayer& player = *scroll_animation_;
  const bool running = player.IsPlaying();
  const int end = player.GetEndValue();
  int target = 0;
  // A running animation heading the same way extends from its target, so quick repeats add up:
  // position 100, running end 130 and a downward step of 30 give 160; otherwise it starts from the
  // current position.
  if (up)
    target = (running && end <= p) ? end - step : p - step;
  else
    target = (running && end >= p) ? end + step : p + step;
  // The target may pass either end; SetScrollPos clamps it and stops the animation when it gets
  // there.
  player.Reset();
  player.SetStartValue(p);
  player.SetEndValue(target);
  player.SetSpeedUpRatio(0);
  player.SetSpeedDownRatio(kLineSpeedDownRatio);
  player.SetSpeedDownFactor(kLineSpeedDownFactor);
  player.SetTotalMillSeconds(-1);
  player.SetCallback(BindWeak([this](int value) { SetVerticalScrollPos(value); }));
  player.Start();
}

void ScrollableBox::ScrollLineUp(int delta) {
  StepLine(true, delta);
}

void ScrollableBox::ScrollLineDown(int delta) {
  StepLine(false, delta);
}

int ScrollableBox::GetPageHeight() const {
  const RECT padding = layout_->GetPadding();
  // Height 420, padding 10 and 10 and an active 12-pixel horizontal bar give a page of 388.
  int height = GetHeight() - padding.top - padding.bottom;
  if (IsHorizontalBarActive())
    height -= horizontal_bar_->GetFixedHeight();
  return height;
}

void ScrollableBox::ScrollPageUp() {
  const SIZE pos = GetScrollPos();
  // A result below 0 is clamped to 0 by SetScrollPos.
  SetScrollPos(SIZE{pos.cx, pos.cy - GetPageHeight()});
}

void ScrollableBox::ScrollPageDown() {
  const SIZE pos = GetScrollPos();
  SetScrollPos(SIZE{pos.cx, pos.cy + GetPageHeight()});
}

void ScrollableBox::ScrollToTop() {
  SetScrollPos(SIZE{GetScrollPos().cx, 0});
}

void ScrollableBox::ScrollToBottom(bool relayout, bool animate) {
  // Laying out first lets the range include content just added.
  if (relayout) {
    auto alive = GetWeakFlag();
    LayoutAndUpdateScrollBars(rect_);
    if (alive.expired())
      return;
  }
  const int range = GetScrollRange().cy;
  // The distance is what the content still has to travel: range 800, position 500 and no slide
  // pending give 300, plus any slide still running (its end value minus the current offset).
  const int distance = render_offset_animation_->GetEndValue() + range - render_offset_.y -
                       GetScrollPos().cy;
  // The content is drawn displaced by -distance and the animation eases that offset to 0, so it
  // slides into its new place.
  if (animate && IsVerticalBarActive() && distance > 0)
    PlayRenderOffsetAnimation(-distance);
  SetScrollPos(SIZE{GetScrollPos().cx, range});
}

void ScrollableBox::ScrollLineLeft() {
  const SIZE pos = GetScrollPos();
  // Horizontal line steps are fixed at kHorizontalLineStep and not animated.
  SetScrollPos(SIZE{pos.cx - kHorizontalLineStep, pos.cy});
}

void ScrollableBox::ScrollLineRight() {
  const SIZE pos = GetScrollPos();
  SetScrollPos(SIZE{pos.cx + kHorizontalLineStep, pos.cy});
}

void ScrollableBox::ScrollPageLeft() {
  const RECT padding = layout_->GetPadding();
  const SIZE pos = GetScrollPos();
  // The page width does not exclude the vertical bar, unlike GetPageHeight.
  SetScrollPos(SIZE{pos.cx - (GetWidth() - padding.left - padding.right), pos.cy});
}

void ScrollableBox::ScrollPageRight() {
  const RECT padding = layout_->GetPadding();
  const SIZE pos = GetScrollPos();
  SetScrollPos(SIZE{pos.cx + (GetWidth() - padding.left - padding.right), pos.cy});
}

void ScrollableBox::ScrollToLeftEdge() {
  SetScrollPos(SIZE{0, GetScrollPos().cy});
}

void ScrollableBox::ScrollToRightEdge() {
  SetScrollPos(SIZE{GetScrollRange().cx, GetScrollPos().cy});
}

void ScrollableBox::PlayRenderOffsetAnimation(int offset) {
  AnimationPlayer& player = *render_offset_animation_;
  player.Reset();
  player.SetStartValue(offset);
  player.SetEndValue(0);
  player.SetSpeedUpRatio(kOffsetSpeedUpRatio);
  player.SetSpeedUpFactor(kOffsetSpeedUpFactor);
  player.SetSpeedDownRatio(kOffsetSpeedDownRatio);
  player.SetTotalMillSeconds(-1);
  player.SetMaxTotalMillSeconds(kOffsetMaxMs);
  player.SetCallback(BindWeak([this](int value) { SetRenderOffsetY(value); }));
  player.Start();
}

// ---------------------------------------------------------------------------------------------
// Input

void ScrollableBox::HandleEvent(EventArgs* event) {
  const EventType type = event->type;
  // With the mouse off, mouse events belong to the parent.
  if (!mouse_enabled_ && IsMouseEvent(type)) {
    Control::HandleEvent(event);
    return;
  }
  // The vertical bar wins: keys and the wheel scroll horizontally only when no usable vertical bar
  // exists.
  const bool vertical = IsVerticalBarActive() && vertical_bar_->IsEnabled();
  const bool horizontal = !vertical && IsHorizontalBarActive() && horizontal_bar_->IsEnabled();
  if ((vertical || horizontal) && type == EventType::KeyDown) {
    switch (event->key) {
      case VK_PRIOR:
        vertical ? ScrollPageUp() : ScrollPageLeft();
        return;
      case VK_NEXT:
        vertical ? ScrollPageDown() : ScrollPageRight();
        return;
      case VK_END:
        vertical ? ScrollToBottom(true, true) : ScrollToRightEdge();
        return;
      case VK_HOME:
        vertical ? ScrollToTop() : ScrollToLeftEdge();
        return;
      case VK_UP:
        vertical ? ScrollLineUp(-1) : ScrollLineLeft();
        return;
      case VK_DOWN:
        vertical ? ScrollLineDown(-1) : ScrollLineRight();
        return;
      default:
        break;
    }
  } else if ((vertical || horizontal) && type == EventType::ScrollWheel) {
    // wparam carries the signed wheel delta; a positive delta scrolls up or left, and its size
    // caps the line step in StepLine.
    const int delta = static_cast<int>(static_cast<LONG_PTR>(event->wparam));
    const int magnitude = std::abs(delta);
    if (vertical)
      delta > 0 ? ScrollLineUp(magnitude) : ScrollLineDown(magnitude);
    else
      delta > 0 ? ScrollLineLeft() : ScrollLineRight();
    return;
  }
  // Other keys and events go to Control.
  Control::HandleEvent(event);
}

void ScrollableBox::ShowBarsAnimated(bool show) {
  for (ScrollBar* bar : {vertical_bar_.get(), horizontal_bar_.get()}) {
    // Only enabled auto-hide bars with a range are animated; on leave a bar whose thumb is not in
    // its normal state stays shown.
    if (!IsActive(bar) || !bar->IsEnabled() || !bar->IsAutoHideScroll())
      continue;
    if (show)
      bar->SetVisibleAnimated(true);
    else if (bar->GetThumbState() == kControlStateNormal)
      bar->SetVisibleAnimated(false);
  }
}

bool ScrollableBox::MouseEnter(EventArgs* event) {
  const bool accepted = Box::MouseEnter(event);
  if (accepted)
    ShowBarsAnimated(true);
  return accepted;
}

bool ScrollableBox::MouseLeave(EventArgs* event) {
  const bool accepted = Box::MouseLeave(event);
  if (accepted)
    ShowBarsAnimated(false);
  return accepted;
}

// ---------------------------------------------------------------------------------------------
// Markup

void ScrollableBox::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"vscrollbar") {
    // Keeps the horizontal bar as it is; a value other than "true" deletes the vertical bar.
    EnableScrollBars(value == L"true", horizontal_bar_ != nullptr);
  } else if (name == L"vscrollbarstyle") {
    // The style implies the bar, which exists after EnableScrollBars and receives the attribute
    // list.
    EnableScrollBars(true, horizontal_bar_ != nullptr);
    vertical_bar_->ApplyAttributeList(value);
  } else if (name == L"hscrollbar") {
    EnableScrollBars(vertical_bar_ != nullptr, value == L"true");
  } else if (name == L"hscrollbarstyle") {
    EnableScrollBars(vertical_bar_ != nullptr, true);
    horizontal_bar_->ApplyAttributeList(value);
  } else if (name == L"scrollbarpadding") {
    scroll_bar_padding_ = ReadRect(value);
  } else if (name == L"vscrollunit") {
    // A value that is not a number reads as 0, which steps by kZeroUnitStep.
    vertical_scroll_unit_ = _wtoi(value.c_str());
  } else if (name == L"scrollbarfloat") {
    bars_float_ = value == L"true";
  } else if (name == L"defaultdisplayscrollbar") {
    default_display_scroll_bar_ = value == L"true";
  } else if (name == L"holdend") {
    hold_end_ = value == L"true";
  } else {
    Box::SetAttribute(name, value);
  }
}

// ---------------------------------------------------------------------------------------------
// Hit tests and painting

Control* ScrollableBox::FindControl(const FindControlProc& proc, void* data, UINT flags,
                                    POINT scroll_offset) {
  // Searches that are not hit tests use Box's walk unchanged.
  if (!(flags & kFindHitTest))
    return Box::FindControl(proc, data, flags, scroll_offset);
  if ((flags & kFindVisible) && !IsVisible())
    return nullptr;
  // A hit test needs |data| to point at a POINT inside the box.
  if (!data || !::PtInRect(&rect_, *static_cast<POINT*>(data)))
    return nullptr;
  // Without mouse_child_ the children are never hit: only the bars and then the box itself.
  if (!mouse_child_) {
    for (ScrollBar* bar : {vertical_bar_.get(), horizontal_bar_.get()}) {
      if (bar == nullptr)
        continue;
      if (Control* found = bar->FindControl(proc, data, flags))
        return found;
    }
    return Control::FindControl(proc, data, flags);
  }
  // The bars are tested before the children beneath them; the children are then searched with the
  // scroll offset so that the point maps to unscrolled coordinates.
  for (ScrollBar* bar : {vertical_bar_.get(), horizontal_bar_.get()}) {
    if (bar == nullptr)
      continue;
    if (Control* found = bar->FindControl(proc, data, flags))
      return found;
  }
  const SIZE pos = GetScrollPos();
  return Box::FindControl(proc, data, flags, POINT{pos.cx, pos.cy});
}

void ScrollableBox::Paint(HDC dc, const RECT& paint) {
  RECT overlap = {};
  if (!::IntersectRect(&overlap, &paint, &rect_))
    return;
  Control::Paint(dc, paint);
  const SIZE pos = GetScrollPos();
  for (Control* item : items_) {
    if (!item->IsVisible())
      continue;
    // Floating children are painted without the scroll shift.
    if (item->IsFloat()) {
      item->AlphaPaint(dc, paint);
      continue;
    }
    RECT moved = paint;
    ::OffsetRect(&moved, pos.cx + render_offset_.x, pos.cy + render_offset_.y);
    POINT old_origin = {};
    ::OffsetWindowOrgEx(dc, pos.cx, pos.cy, &old_origin);
    item->AlphaPaint(dc, moved);
    ::SetWindowOrgEx(dc, old_origin.x, old_origin.y, nullptr);
  }
  // The bars are painted after the children, over them.
  if (horizontal_bar_ && horizontal_bar_->IsVisible())
    horizontal_bar_->AlphaPaint(dc, paint);
  if (vertical_bar_ && vertical_bar_->IsVisible())
    vertical_bar_->AlphaPaint(dc, paint);
  // Only the first scrollable box painted in the process loads here; later loads come from
  // SetScrollPos.
  if (g_first_paint) {
    g_first_paint = false;
    LoadImagesInView();
  }
}

void ScrollableBox::LoadImagesInView() {
  const SIZE pos = GetScrollPos();
  RECT view = rect_;
  ::OffsetRect(&view, pos.cx + render_offset_.x, pos.cy + render_offset_.y);
  view.top -= kImageLoadMargin;
  view.bottom += kImageLoadMargin;
  for (Control* item : items_) {
    // Hidden and floating children keep their images as they are.
    if (!item->IsVisible() || item->IsFloat())
      continue;
    const RECT item_rect = item->GetPos();
    RECT overlap = {};
    if (::IntersectRect(&overlap, &item_rect, &view))
      item->LoadImagesAsync();
    else
      item->ReleaseImages();
  }
}

}  // namespace ui
