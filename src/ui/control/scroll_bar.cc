/*
 * A skinned scroll bar that lays out two arrow buttons, a track and a thumb along one axis from
 * its range and position, and paints each part from per-state images given as markup attributes. A
 * press on a button, the track or the thumb starts one repeating timer; the press scrolls once at
 * once, and each later tick repeats the step or applies the thumb drag. Mouse moves only record
 * how far the thumb was dragged. Scroll steps go to the owning scrollable box when there is one,
 * else they move the bar's own position. Events the bar does not use are passed to the owner.
 */
#include "ui/control/scroll_bar.h"

#include <algorithm>

#include "base/util/string_util.h"
#include "ui/core/scrollable_box.h"
#include "ui/core/window.h"
#include "ui/utils/timer_manager.h"

namespace ui {

namespace {

// The image attributes of each part: "<prefix>normalimage" ... "<prefix>disabledimage".
bool ReadStateImageAttribute(const std::wstring& name, const wchar_t* prefix, int* state) {
  // The match index follows this order and selects the state slot, e.g. name "thumbhotimage" with
  // prefix "thumb" gives 1.
  static const wchar_t* const kSuffixes[] = {L"normalimage", L"hotimage", L"pushedimage",
                                             L"disabledimage"};
  const std::wstring head(prefix);
  if (name.compare(0, head.size(), head) != 0)
    return false;
  for (int i = 0; i < 4; ++i) {
    if (name.compare(head.size(), std::wstring::npos, kSuffixes[i]) == 0) {
      *state = i;
      return true;
    }
  }
  return false;
}

}  // namespace

// A vertical bar by default: 16 wide, with its height left to layout.
ScrollBar::ScrollBar()
    : bk_images_(this), button1_images_(nullptr), button2_images_(nullptr),
      thumb_images_(this), rail_images_(nullptr) {
  fixed_width_ = kDefaultSize;
  fixed_height_ = 0;
  float_ = true;
  // A thumb drag holds the mouse capture; it must end when the window loses the focus.
  SetTrait(ControlTrait::kReleasesCaptureOnFocusLoss);
}

ScrollBar::~ScrollBar() {
  // The repeat timer was added under this flag and its callback captures this, so the flag is
  // invalidated before the bar goes away.
  repeat_flag_.Invalidate();
}

int ScrollBar::ButtonSize() const {
  return horizontal_ ? fixed_height_ : fixed_width_;
}

void ScrollBar::SetHorizontal(bool horizontal) {
  if (horizontal_ == horizontal)
    return;
  horizontal_ = horizontal;
  // Only an unset (0) cross size takes the default, e.g. a vertical 16x0 bar turned horizontal
  // becomes 0x16; a size set in markup is kept.
  if (horizontal && fixed_height_ == 0) {
    fixed_width_ = 0;
    fixed_height_ = kDefaultSize;
  } else if (!horizontal && fixed_width_ == 0) {
    fixed_width_ = kDefaultSize;
    fixed_height_ = 0;
  }
  if (owner_)
    owner_->Arrange();
  else
    ArrangeFromAncestor();
}

void ScrollBar::SetScrollRange(int range) {
  // Compared before clamping, so a negative range is still stored as 0.
  if (range_ == range)
    return;
  range_ = std::max(range, 0);
  position_ = std::min(position_, range_);
  if (range_ == 0)
    SetVisible(false);
  else if (!auto_hide_ && !IsVisible())
    SetVisibleAnimated(true);
  // Re-lays the parts so the thumb size and place follow the new range.
  SetPos(rect_);
}

void ScrollBar::SetScrollPos(int position) {
  if (position_ == position)
    return;
  // The early return compares the unclamped value; out-of-range input is stored as the nearest
  // end.
  position_ = std::clamp(position, 0, range_);
  SetPos(rect_);
}

void ScrollBar::SetEnabled(bool enabled) {
  Control::SetEnabled(enabled);
  const int part_state = enabled ? kControlStateNormal : kControlStateDisabled;
  button1_state_ = button2_state_ = thumb_state_ = part_state;
}

void ScrollBar::OnVisibleChanged(bool was_visible) {
  // A bar floats over its owner: only its own parts need placing again.
  if (IsVisible() != was_visible)
    ScheduleArrange();
}

void ScrollBar::SetFocus() {
  if (owner_) {
    owner_->SetFocus();
    return;
  }
  Control::SetFocus();
}

bool ScrollBar::MouseEnter(EventArgs* event) {
  if (!Control::MouseEnter(event))
    return false;
  button1_state_ = button2_state_ = thumb_state_ = kControlStateHot;
  return true;
}

bool ScrollBar::MouseLeave(EventArgs* event) {
  if (!Control::MouseLeave(event))
    return false;
  button1_state_ = button2_state_ = thumb_state_ = kControlStateNormal;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Geometry

void ScrollBar::SetPos(const RECT& rect) {
  Control::SetPos(rect);
  const RECT r = rect_;
  const int w = ButtonSize();
  // Work along the axis: |start|/|end| are the bar's ends, |cross0|/|cross1| its other side.
  const int start = horizontal_ ? r.left : r.top;
  const int end = horizontal_ ? r.right : r.bottom;
  const int cross0 = horizontal_ ? r.top : r.left;
  const int length = end - start;
  int track = length;
  if (show_button1_)
    track -= w;
  if (show_button2_)
    track -= w;
  auto make = [this, cross0](int a0, int a1, int c1) {
    return horizontal_ ? RECT{a0, cross0, a1, c1} : RECT{cross0, a0, c1, a1};
  };
  auto empty_at = [this](int along, int cross) {
    return horizontal_ ? RECT{along, cross, along, cross} : RECT{cross, along, cross, along};
  };
  // The track must be longer than one button to hold a thumb; otherwise the buttons share the
  // length and the thumb is dropped.
  if (w < track) {
    // A hidden button gets an empty rectangle at its end, which no hit test can match. Parts are
    // always one button size thick across the axis.
    button1_rect_ = show_button1_ ? make(start, start + w, cross0 + w) : empty_at(start, cross0);
    button2_rect_ = show_button2_ ? make(end - w, end, cross0 + w) : empty_at(end, cross0);
    const int track_start = show_button1_ ? start + w : start;
    const int track_end = show_button2_ ? end - w : end;
    if (range_ <= 0) {
      thumb_rect_ = make(track_start, track_end, cross0 + w);
    } else {
      // Thumb length is length * track / (length + range); e.g. a 200-long vertical bar with both
      // 16 buttons has track 168, and range 100 gives 200*168/300 = 112.
      int thumb = static_cast<int>(static_cast<long long>(length) * track / (length + range_));
      thumb = std::max(thumb, thumb_min_length_);
      // The free travel (track - thumb) is split by position / range: position 50 in the example
      // gives 16 + 56*50/100 = 44, so the thumb spans 44..156.
      int thumb_start =
          track_start + static_cast<int>(static_cast<long long>(track - thumb) * position_ / range_);
      // Keeps the thumb's end inside the track when the minimum length makes it long.
      if (thumb_start + thumb > track_end)
        thumb_start = track_end - thumb;
      thumb_rect_ = make(thumb_start, thumb_start + thumb, cross0 + w);
    }
  } else {
    // E.g. a 24-long bar with 16 buttons has track -8, so each button gets 12 and the thumb is
    // hidden, which also skips thumb and rail painting.
    const int size = std::min(w, length / 2);
    button1_rect_ = show_button1_ ? make(start, start + size, cross0 + w) : empty_at(start, cross0);
    button2_rect_ = show_button2_ ? make(end - size, end, cross0 + w) : empty_at(end, cross0);
    thumb_rect_ = RECT{0, 0, 0, 0};
  }
}

// ---------------------------------------------------------------------------------------------
// Input

void ScrollBar::PassToOwner(EventArgs* event) {
  if (owner_)
    owner_->DispatchEvent(event);
}

void ScrollBar::HandleEvent(EventArgs* event) {
  const EventType type = event->type;
  // With mouse input off, the owner gets every mouse event.
  if (!mouse_enabled_ && IsMouseEvent(type)) {
    PassToOwner(event);
    return;
  }
  switch (type) {
    case EventType::FocusIn:
    case EventType::FocusOut:
    case EventType::RawContextMenu:
      return;
    case EventType::ButtonDown:
    case EventType::RawDoubleClick:
      if (IsEnabled())
        OnButtonDown(event);
      return;
    case EventType::ButtonUp:
      OnButtonUpEvent(event);
      return;
    case EventType::MouseEnter:
    case EventType::MouseLeave: {
      // The enter/leave handlers may destroy the bar, so the owner gets the event only if it still
      // lives.
      auto alive = GetWeakFlag();
      if (type == EventType::MouseEnter)
        MouseEnter(event);
      else
        MouseLeave(event);
      if (!alive.expired())
        PassToOwner(event);
      return;
    }
    case EventType::MouseMove:
      // Only records the drag; the timer applies it.
      OnMouseMoveWhileDown(event);
      return;
    case EventType::SetCursor:
      OnSetCursor(event);
      return;
    default:
      PassToOwner(event);
      return;
  }
}

void ScrollBar::OnButtonDown(EventArgs* event) {
  repeat_count_ = 0;
  drag_offset_ = 0;
  repeat_flag_.Invalidate();
  // The timer is started for every press, including thumb presses, because thumb drags are applied
  // on its ticks, at most once per kRepeatMs.
  TimerManager::GetInstance()->AddTimer(
      repeat_flag_.GetWeakFlag(), [this] { OnRepeatTimer(); }, kRepeatMs,
      TimerManager::kRepeatForever);
  const POINT pt = event->mouse_point;
  auto alive = GetWeakFlag();
  if (::PtInRect(&button1_rect_, pt)) {
    button1_state_ = kControlStatePushed;
    LineBack();
  } else if (::PtInRect(&button2_rect_, pt)) {
    button2_state_ = kControlStatePushed;
    LineForward();
  } else if (::PtInRect(&thumb_rect_, pt)) {
    thumb_state_ = kControlStatePushed;
    mouse_down_ = true;
    press_point_ = pt;
    drag_start_position_ = position_;
  } else {
    // A track press pages toward the side of the thumb it fell on.
    const int thumb_start = horizontal_ ? thumb_rect_.left : thumb_rect_.top;
    if (AlongAxis(pt) < thumb_start)
      PageBack();
    else
      PageForward();
  }
  // The scroll step may destroy the bar.
  if (!alive.expired())
    ButtonDown(event);
}

void ScrollBar::OnButtonUpEvent(EventArgs* event) {
  repeat_count_ = 0;
  drag_offset_ = 0;
  // Stops the repeat timer.
  repeat_flag_.Invalidate();
  if (mouse_down_ && thumb_state_ == kControlStatePushed)
    thumb_state_ = ::PtInRect(&rect_, event->mouse_point) ? kControlStateHot : kControlStateNormal;
  // Every press marks the bar mouse-down, so a pushed button is released here in any case: a
  // button left pushed would make the next track press repeat its line step.
  if (button1_state_ == kControlStatePushed || button2_state_ == kControlStatePushed) {
    if (button1_state_ == kControlStatePushed)
      button1_state_ = kControlStateNormal;
    if (button2_state_ == kControlStatePushed)
      button2_state_ = kControlStateNormal;
    Invalidate();
  }
  ButtonUp(event);
}

bool ScrollBar::ButtonUp(EventArgs* event) {
  bool result = false;
  auto alive = GetWeakFlag();
  if (mouse_down_) {
    mouse_down_ = false;
    Invalidate();
    if (::PtInRect(&rect_, event->mouse_point)) {
      state_ = kControlStateHot;
      hot_alpha_ = 255;
      Activate();
      result = true;
    } else {
      state_ = kControlStateNormal;
      hot_alpha_ = 0;
    }
  }
  // Activate may destroy the bar.
  if (alive.expired())
    return result;
  if (auto_hide_ && owner_) {
    const RECT owner_rect = owner_->GetPos();
    if (!::PtInRect(&owner_rect, event->mouse_point))
      SetVisibleAnimated(false);
  }
  return result;
}

void ScrollBar::OnMouseMoveWhileDown(EventArgs* event) {
  if (!mouse_down_)
    return;
  // |track| is the thumb's free travel, e.g. 200 - 112 - 32 = 56 in the layout example; the zero
  // check guards the division below.
  int track = horizontal_ ? (rect_.right - rect_.left) - (thumb_rect_.right - thumb_rect_.left)
                          : (rect_.bottom - rect_.top) - (thumb_rect_.bottom - thumb_rect_.top);
  if (show_button1_)
    track -= ButtonSize();
  if (show_button2_)
    track -= ButtonSize();
  if (track == 0)
    return;
  const int moved = AlongAxis(event->mouse_point) - AlongAxis(press_point_);
  // Pixels moved become range units: moving 28 of 56 with range 100 gives an offset of 50.
  drag_offset_ = static_cast<int>(static_cast<long long>(moved) * range_ / track);
}

void ScrollBar::OnSetCursor(EventArgs* event) {
  if (cursor_type_ == kCursorHand)
    ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
  else if (cursor_type_ == kCursorArrow)
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
  else
    PassToOwner(event);
}

void ScrollBar::OnRepeatTimer() {
  ++repeat_count_;
  if (thumb_state_ == kControlStatePushed) {
    // A dragged thumb follows on every tick, without the start delay.
    ScrollOwnerTo(drag_start_position_ + drag_offset_);
    return;
  }
  // Ticks 1 to 5 do nothing, so held presses repeat from the sixth tick on.
  if (repeat_count_ <= kRepeatDelayTicks)
    return;
  if (button1_state_ == kControlStatePushed) {
    LineBack();
  } else if (button2_state_ == kControlStatePushed) {
    LineForward();
  } else {
    POINT pt = {};
    ::GetCursorPos(&pt);
    if (window_)
      ::ScreenToClient(window_->GetHWND(), &pt);
    const int thumb_start = horizontal_ ? thumb_rect_.left : thumb_rect_.top;
    const int thumb_end = horizontal_ ? thumb_rect_.right : thumb_rect_.bottom;
    // Paging stops once the thumb has moved under the pointer.
    if (AlongAxis(pt) < thumb_start)
      PageBack();
    else if (AlongAxis(pt) >= thumb_end)
      PageForward();
  }
}

void ScrollBar::ScrollOwnerTo(int position) {
  if (!owner_) {
    SetScrollPos(position);
    return;
  }
  // Only this bar's axis changes; the owner's other scroll coordinate is kept.
  const SIZE current = owner_->GetScrollPos();
  if (horizontal_)
    owner_->SetScrollPos(SIZE{position, current.cy});
  else
    owner_->SetScrollPos(SIZE{current.cx, position});
}

void ScrollBar::LineBack() {
  if (!owner_)
    SetScrollPos(position_ - line_size_);
  else if (horizontal_)
    owner_->ScrollLineLeft();
  else
    owner_->ScrollLineUp();
}

void ScrollBar::LineForward() {
  if (!owner_)
    SetScrollPos(position_ + line_size_);
  else if (horizontal_)
    owner_->ScrollLineRight();
  else
    owner_->ScrollLineDown();
}

void ScrollBar::PageBack() {
  // Without an owner a page is the bar's own length along its axis; SetScrollPos clamps the
  // result.
  const int length = horizontal_ ? GetWidth() : GetHeight();
  if (!owner_)
    SetScrollPos(position_ - length);
  else if (horizontal_)
    owner_->ScrollPageLeft();
  else
    owner_->ScrollPageUp();
}

void ScrollBar::PageForward() {
  const int length = horizontal_ ? GetWidth() : GetHeight();
  if (!owner_)
    SetScrollPos(position_ + length);
  else if (horizontal_)
    owner_->ScrollPageRight();
  else
    owner_->ScrollPageDown();
}

// ---------------------------------------------------------------------------------------------
// Markup

void ScrollBar::SetAttribute(const std::wstring& name, const std::wstring& value) {
  struct PartImages {
    const wchar_t* prefix;
    StateImage* images;
  };
  const PartImages parts[] = {{L"button1", &button1_images_}, {L"button2", &button2_images_},
                              {L"thumb", &thumb_images_},     {L"rail", &rail_images_},
                              {L"bk", &bk_images_}};
  // Image attributes are tried first; each one fills one state slot of one part and repaints.
  for (const PartImages& part : parts) {
    int state = 0;
    if (ReadStateImageAttribute(name, part.prefix, &state)) {
      (*part.images)[state].SetImageString(value);
      Invalidate();
      return;
    }
  }
  if (name == L"hor") {
    SetHorizontal(value == L"true");
  } else if (name == L"linesize") {
    // _wtoi gives 0 for text that is not a number.
    line_size_ = _wtoi(value.c_str());
  } else if (name == L"thumbminlength") {
    thumb_min_length_ = _wtoi(value.c_str());
  } else if (name == L"range") {
    SetScrollRange(_wtoi(value.c_str()));
  } else if (name == L"value") {
    SetScrollPos(_wtoi(value.c_str()));
  } else if (name == L"showbutton1") {
    show_button1_ = value == L"true";
    SetPos(rect_);
  } else if (name == L"showbutton2") {
    show_button2_ = value == L"true";
    SetPos(rect_);
  } else if (name == L"autohidescroll") {
    // Only stored; no layout or visibility change happens here.
    auto_hide_ = value == L"true";
  } else {
    Control::SetAttribute(name, value);
  }
}

// ---------------------------------------------------------------------------------------------
// Painting

RECT ScrollBar::RelativeToBar(const RECT& rect) const {
  // Image destinations are relative to the bar's top-left corner.
  return RECT{rect.left - rect_.left, rect.top - rect_.top, rect.right - rect_.left,
              rect.bottom - rect_.top};
}

void ScrollBar::Paint(HDC dc, const RECT& paint) {
  // The images clip to the painted part.
  if (!::IntersectRect(&paint_rect_, &paint, &rect_))
    return;
  // Background, buttons, thumb, then the rail, so the rail draws over the thumb.
  bk_images_.Paint(dc, state_);
  PaintButton1(dc);
  PaintButton2(dc);
  if (!::IsRectEmpty(&thumb_rect_)) {
    const RECT r = RelativeToBar(thumb_rect_);
    // The thumb paints through its StateImage directly, so it gets none of PaintPart's state
    // fallbacks.
    image_modifier_ = velt::StringPrintfW(L"dest='%d,%d,%d,%d'", r.left, r.top, r.right, r.bottom);
    thumb_images_.Paint(dc, thumb_state_, image_modifier_);
  }
  PaintRail(dc);
}

bool ScrollBar::DrawPartImage(HDC dc, StateImage& images, int state) {
  // Reads image_modifier_, so PaintPart must set it first.
  return DrawImage(dc, images[state], image_modifier_);
}

void ScrollBar::PaintPart(HDC dc, StateImage& images, const RECT& rect, int state,
                          bool thumb_pushed_is_hot) {
  const RECT r = RelativeToBar(rect);
  image_modifier_ = velt::StringPrintfW(L"dest='%d,%d,%d,%d'", r.left, r.top, r.right, r.bottom);
  // Each state falls back to the next image that draws: disabled to normal, pushed to hot then
  // normal, hot to normal.
  if (state == kControlStateDisabled) {
    if (!DrawPartImage(dc, images, kControlStateDisabled))
      DrawPartImage(dc, images, kControlStateNormal);
  } else if (state == kControlStatePushed) {
    if (!DrawPartImage(dc, images, kControlStatePushed) &&
        !DrawPartImage(dc, images, kControlStateHot))
      DrawPartImage(dc, images, kControlStateNormal);
  } else if (state == kControlStateHot ||
             (thumb_pushed_is_hot && thumb_state_ == kControlStatePushed)) {
    if (!DrawPartImage(dc, images, kControlStateHot))
      DrawPartImage(dc, images, kControlStateNormal);
  } else {
    DrawPartImage(dc, images, kControlStateNormal);
  }
}

void ScrollBar::PaintButton1(HDC dc) {
  if (show_button1_)
    PaintPart(dc, button1_images_, button1_rect_, button1_state_, true);
}

void ScrollBar::PaintButton2(HDC dc) {
  if (show_button2_)
    PaintPart(dc, button2_images_, button2_rect_, button2_state_, true);
}

void ScrollBar::PaintRail(HDC dc) {
  if (::IsRectEmpty(&thumb_rect_))
    return;
  const int w = ButtonSize();
  RECT rail = {};
  if (horizontal_) {
    // The rail is one button size long, centred on the thumb along the axis: a vertical thumb
    // 44..156 with size 16 gives a rail 92..108.
    const int c = (thumb_rect_.left + thumb_rect_.right) / 2;
    rail = RECT{c - w / 2, thumb_rect_.top, c - w / 2 + w, thumb_rect_.bottom};
  } else {
    const int c = (thumb_rect_.top + thumb_rect_.bottom) / 2;
    rail = RECT{thumb_rect_.left, c - w / 2, thumb_rect_.right, c - w / 2 + w};
  }
  PaintPart(dc, rail_images_, rail, thumb_state_, false);
}

}  // namespace ui
