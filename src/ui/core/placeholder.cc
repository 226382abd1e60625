/*
 * Implements the size rules and arrange scheduling shared by every element. Size setters check and
 * store a value, then either call ArrangeFromAncestor, which walks up to the nearest ancestor
 * whose size does not follow its content, or ScheduleArrange, which flags this element, repaints
 * its rect and tells the window an arrange is pending. Invalidate and GetScrollOffset turn the
 * element's unscrolled rect into window coordinates using the scroll position of the nearest
 * scrolling box above it.
 */
#include "ui/core/placeholder.h"

#include "ui/core/box.h"
#include "ui/core/window.h"

namespace ui {

namespace {

// kSizeStretch (-1) and kSizeAuto (-2) are the only negative values accepted, so -3 is rejected.
bool IsValidFixedSize(int value) {
  return value >= 0 || value == kSizeStretch || value == kSizeAuto;
}

// Either axis being auto is enough, since the element's size then follows its content and a change
// can resize its ancestors.
bool IsAutoSized(const PlaceHolder* element) {
  return element->GetFixedWidth() == kSizeAuto || element->GetFixedHeight() == kSizeAuto;
}

}  // namespace

void PlaceHolder::SetWindow(Window* window, Box* parent, bool init) {
  window_ = window;
  parent_ = parent;
  // Init runs only when the element is attached under a parent; a detached or root element just
  // records the window.
  if (init && parent_)
    Init();
}

SIZE PlaceHolder::EstimateSize(SIZE /*available*/) {
  return SIZE{fixed_width_, fixed_height_};
}

RECT PlaceHolder::GetPos(bool /*contain_shadow*/) const {
  return rect_;
}

void PlaceHolder::Arrange() {
  if (IsAutoSized(this))
    ArrangeFromAncestor();
  else
    ScheduleArrange();
}

void PlaceHolder::ArrangeFromAncestor() {
  reestimate_ = true;
  // Without a window or root there is no tree to walk, so only the parent, or this element if it
  // has none, is scheduled.
  if (!window_ || !window_->GetRoot()) {
    if (parent_)
      parent_->ScheduleArrange();
    else
      ScheduleArrange();
    return;
  }
  // Marks each auto-sized ancestor for re-estimation and schedules the first one whose size is not
  // auto, because its size cannot change and the arrange can start there; if every ancestor is
  // auto-sized, the root is scheduled.
  for (Box* parent = parent_; parent; parent = parent->GetParent()) {
    if (!IsAutoSized(parent)) {
      parent->ScheduleArrange();
      return;
    }
    parent->SetReEstimateSize(true);
  }
  window_->GetRoot()->ScheduleArrange();
}

void PlaceHolder::ScheduleArrange() {
  // A hidden element is left unflagged and is not repainted.
  if (!IsVisible())
    return;
  reestimate_ = true;
  needs_arrange_ = true;
  Invalidate();
  if (window_)
    window_->SetArrange(true);
}

void PlaceHolder::SetFixedWidth(int cx, bool arrange) {
  if (!IsValidFixedSize(cx) || cx == fixed_width_)
    return;
  fixed_width_ = cx;
  // With |arrange| false the element is only marked for re-estimation and the caller must schedule
  // the arrange.
  if (arrange)
    ArrangeFromAncestor();
  else
    reestimate_ = true;
}

void PlaceHolder::SetFixedHeight(int cy) {
  if (!IsValidFixedSize(cy) || cy == fixed_height_)
    return;
  fixed_height_ = cy;
  ArrangeFromAncestor();
}

void PlaceHolder::SetMinWidth(int cx) {
  if (cx < 0 || cx == min_width_)
    return;
  min_width_ = cx;
  // A floating element goes through Arrange, which reaches the ancestors only when it is
  // auto-sized.
  if (float_)
    Arrange();
  else
    ArrangeFromAncestor();
}

void PlaceHolder::SetMinHeight(int cy) {
  if (cy < 0 || cy == min_height_)
    return;
  min_height_ = cy;
  if (float_)
    Arrange();
  else
    ArrangeFromAncestor();
}

void PlaceHolder::SetMaxWidth(int cx) {
  // Unlike the minimum, any value is accepted here, negative ones included.
  if (cx == max_width_)
    return;
  max_width_ = cx;
  if (float_)
    Arrange();
  else
    ArrangeFromAncestor();
}

void PlaceHolder::SetMaxHeight(int cy) {
  if (cy == max_height_)
    return;
  max_height_ = cy;
  if (float_)
    Arrange();
  else
    ArrangeFromAncestor();
}

void PlaceHolder::SetFloat(bool is_float) {
  if (float_ == is_float)
    return;
  float_ = is_float;
  ArrangeFromAncestor();
}

void PlaceHolder::Invalidate() const {
  if (!IsVisible() || !window_)
    return;
  // rect_ is in unscrolled coordinates: with top 500 and a scroll offset of y 300, the rect
  // invalidated starts at 200.
  RECT rect = rect_;
  const POINT offset = GetScrollOffset();
  ::OffsetRect(&rect, -offset.x, -offset.y);
  window_->Invalidate(rect);
}

POINT PlaceHolder::GetScrollOffset() const {
  POINT pos = {0, 0};
  for (const Box* parent = parent_; parent; parent = parent->GetParent()) {
    if (parent->GetListScrollPos(&pos)) {
      // Only the first parent that reports a position counts; a floating element directly inside
      // that parent is not moved by its scroll.
      if (parent == parent_ && float_)
        return POINT{0, 0};
      return pos;
    }
  }
  return POINT{0, 0};
}

}  // namespace ui
