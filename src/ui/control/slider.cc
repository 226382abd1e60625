/*
 * Converts between a slider's value and pixel positions, and turns mouse and wheel input into
 * value changes. GetThumbRect and GetProgressRect place the thumb and the filled part from value_
 * between min_ and EffectiveMax(). ValueFromPoint does the reverse for drags and releases. A drag
 * starts only on a press inside the thumb and ends on release, which also sets the value and sends
 * ValueChange.
 */
#include "ui/control/slider.h"

#include <algorithm>

#include "base/util/string_util.h"
#include "ui/core/box.h"
#include "ui/core/window.h"
#include "ui/utils/markup_values.h"

namespace ui {

Slider::Slider() = default;

// The filled part, in the control's own coordinates, ends at the thumb's centre. Horizontally,
// with width 110, a 10-pixel thumb, range 0 to 100 and value 50, the right edge is 100 * 50 / 100
// + 5 + 0.5, truncated to 55.
RECT Slider::GetProgressRect() {
  const double span = EffectiveMax() - min_;
  const int w = GetWidth();
  const int h = GetHeight();
  if (horizontal_) {
    return RECT{0, 0,
                static_cast<int>((w - thumb_size_.cx) * (value_ - min_) / span +
                                 thumb_size_.cx / 2 + 0.5),
                h};
  }
  return RECT{0,
              static_cast<int>((h - thumb_size_.cy) * (EffectiveMax() - value_) / span +
                               thumb_size_.cy / 2 + 0.5),
              w, h};
}

// The thumb travels over the track length minus one thumb, so it stays inside rect_ at both ends.
// With left 20, right 130, thumb 10, range 0 to 100 and value 50, left is 50 * 100 / 100 + 20 =
// 70.
RECT Slider::GetThumbRect() const {
  const double span = EffectiveMax() - min_;
  const RECT r = rect_;
  if (horizontal_) {
    const int top = (r.bottom - thumb_size_.cy + r.top) / 2;
    const int left = static_cast<int>((value_ - min_) * (r.right - thumb_size_.cx - r.left) / span +
                                      r.left);
    return RECT{left, top, left + thumb_size_.cx, top + thumb_size_.cy};
  }
  // Vertically the minimum puts the thumb at the bottom and the maximum puts it at rect_.top.
  const int left = (r.right - thumb_size_.cx + r.left) / 2;
  const int top = static_cast<int>((r.bottom - thumb_size_.cy) -
                                   (value_ - min_) * (r.bottom - thumb_size_.cy - r.top) / span);
  return RECT{left, top, left + thumb_size_.cx, top + thumb_size_.cy};
}

double Slider::ValueFromPoint(POINT point) const {
  const int max = EffectiveMax();
  const RECT r = rect_;
  if (horizontal_) {
    const int half = thumb_size_.cx / 2;
    if (point.x >= r.right - half)
      return max;
    if (point.x <= r.left + half)
      return min_;
    const int track = r.right - r.left - thumb_size_.cx;
    if (track <= 0)
      return min_;
    // With left 20, right 130, thumb 10 and range 0 to 100, x 75 gives (75 - 5 - 20) * 100 / 100 =
    // 50.
    return min_ + static_cast<double>((point.x - half - r.left) * (max - min_)) / track;
  }
  const int half = thumb_size_.cy / 2;
  if (point.y >= r.bottom - half)
    return min_;
  if (point.y <= r.top + half)
    return max;
  const int track = r.bottom - r.top - thumb_size_.cy;
  if (track <= 0)
    return min_;
  return min_ + static_cast<double>((r.bottom - half - point.y) * (max - min_)) / track;
}

void Slider::SetValueFromPoint(POINT point) {
  value_ = ValueFromPoint(point);
}

void Slider::HandleEvent(EventArgs* event) {
  const EventType type = event->type;
  // With the mouse off, mouse events belong to the parent.
  if (!mouse_enabled_ && IsMouseEvent(type)) {
    Control::HandleEvent(event);
    return;
  }
  switch (type) {
    case EventType::ButtonDown:
    case EventType::RawDoubleClick:
      // The scroll offset is added so the point matches the thumb rectangle; a press off the thumb
      // starts no drag.
      if (IsEnabled()) {
        POINT pt = event->mouse_point;
        const POINT offset = GetScrollOffset();
        pt.x += offset.x;
        pt.y += offset.y;
        const RECT thumb = GetThumbRect();
        if (::PtInRect(&thumb, pt))
          SetMouseDown(true);
      }
      return;
    case EventType::ButtonUp:
      if (IsMouseDown())
        SetMouseDown(false);
      // The value moves to the release point even without a drag, so a click on the track jumps
      // there.
      if (IsEnabled()) {
        SetValueFromPoint(event->mouse_point);
        // A ValueChange listener may destroy the slider, so the repaint waits on the weak flag.
        auto alive = GetWeakFlag();
        SendWindowEvent(EventType::ValueChange);
        if (!alive.expired())
          Invalidate();
      }
      return;
    case EventType::MouseMove:
      // While dragging, ValueChange is held back until the release.
      if (IsMouseDown()) {
        SetValueFromPoint(event->mouse_point);
        Invalidate();
      }
      return;
    case EventType::RawContextMenu:
      return;
    case EventType::ScrollWheel: {
      // Only the sign of wparam is read: a positive value steps up by step_, anything else steps
      // down.
      const LONG_PTR delta = static_cast<LONG_PTR>(event->wparam);
      // Each step stays inside the range, so the value never reads outside it.
      SetValue(delta > 0 ? value_ + step_ : value_ - step_);
      SendWindowEvent(EventType::ValueChange);
      return;
    }
    default:
      Control::HandleEvent(event);
      return;
  }
}

void Slider::SetThumbImage(int state, const std::wstring& image) {
  thumb_images_[state].SetImageString(image);
  Invalidate();
}

// Padding can change an auto-sized slider's estimated size, so the ancestors re-arrange; with both
// sizes fixed, a repaint is enough.
void Slider::SetProgressBarPadding(const RECT& padding) {
  progress_bar_padding_ = padding;
  if (fixed_width_ == kSizeAuto || fixed_height_ == kSizeAuto)
    ArrangeFromAncestor();
  else
    Invalidate();
}

void Slider::SetAttribute(const std::wstring& name, const std::wstring& value) {
  static const wchar_t* const kThumbImages[] = {L"thumbnormalimage", L"thumbhotimage",
                                                L"thumbpushedimage", L"thumbdisabledimage"};
  for (int state = 0; state < 4; ++state) {
    if (name == kThumbImages[state]) {
      SetThumbImage(state, value);
      return;
    }
  }
  if (name == L"thumbsize") {
    thumb_size_ = ReadSize(value);
  } else if (name == L"step") {
    step_ = _wtoi(value.c_str());
  } else if (name == L"progressbarpadding") {
    SetProgressBarPadding(ReadRect(value));
  } else {
    Progress::SetAttribute(name, value);
  }
}

void Slider::PaintStateImage(HDC dc) {
  // Padding applies only to the base progress; rect_ is restored before the thumb is placed.
  const RECT saved = rect_;
  rect_.left += progress_bar_padding_.left;
  rect_.top += progress_bar_padding_.top;
  rect_.right -= progress_bar_padding_.right;
  rect_.bottom -= progress_bar_padding_.bottom;
  Progress::PaintStateImage(dc);
  rect_ = saved;
  const RECT thumb = GetThumbRect();
  thumb_modifier_ =
      velt::StringPrintfW(L"dest='%d,%d,%d,%d'", thumb.left - rect_.left, thumb.top - rect_.top,
                          thumb.right - rect_.left, thumb.bottom - rect_.top);
  // Of the thumb images, only pushed and normal are drawn; normal is the fallback when pushed
  // cannot be drawn.
  if (IsMouseDown() && DrawImage(dc, thumb_images_[kControlStatePushed], thumb_modifier_))
    return;
  DrawImage(dc, thumb_images_[kControlStateNormal], thumb_modifier_);
}

}  // namespace ui
