// A control's events: listener lists, dispatch, the default handling and sending.
#include "ui/core/control.h"

#include "ui/core/box.h"
#include "ui/core/window.h"

namespace ui {

namespace {

// Relies on the mouse event types lying together in EventType from MouseMove through ScrollWheel;
// a type declared outside that range is not treated as a mouse event.
bool IsMouseEventType(EventType type) {
  const int value = static_cast<int>(type);
  return value >= static_cast<int>(EventType::MouseMove) &&
         value <= static_cast<int>(EventType::ScrollWheel);
}

bool IsInSubtree(const Control* ancestor, const Control* control) {
  // Walks up the parent chain; a control also counts as inside its own subtree.
  for (const Control* item = control; item; item = item->GetParent()) {
    if (item == ancestor)
      return true;
  }
  return false;
}

// The system cursor of a cursor type; null for a type the control leaves to its parent.
const wchar_t* SystemCursor(int cursor_type, bool enabled) {
  // A disabled hand control shows the arrow; any type not listed, e.g. 3, gives null, so
  // HandleEvent passes SetCursor to the parent to choose.
  switch (cursor_type) {
    case kCursorHand:
      return enabled ? IDC_HAND : IDC_ARROW;
    case kCursorArrow:
      return IDC_ARROW;
    case kCursorIBeam:
      return IDC_IBEAM;
    default:
      return nullptr;
  }
}

}  // namespace

bool InvokeEventCallbacks(const EventCallbackList& callbacks, EventArgs* event) {
  for (const EventCallback& callback : callbacks) {
    if (!callback(event))  // an empty slot throws std::bad_function_call
      return false;
  }
  return true;
}

void Control::AttachEvent(EventType type, const EventCallback& callback) {
  events_[type].push_back(callback);
}

void Control::AttachMarkupEvent(EventType type, const EventCallback& callback) {
  markup_events_[type].push_back(callback);
}

bool Control::RunListeners(const EventMap& map, EventType type, EventArgs* event, bool* ran,
                           const std::weak_ptr<velt::WeakFlag>& alive) {
  // A type with no list counts as accepted and leaves |ran| untouched, so it does not affect the
  // caller's result.
  const auto it = map.find(type);
  if (it == map.end())
    return true;
  if (ran)
    *ran = true;
  // A copy: a listener may attach more listeners or destroy the owner of the map, and once the
  // owner is gone no listener of it may run any more.
  const EventCallbackList callbacks = it->second;
  for (const EventCallback& callback : callbacks) {
    if (!callback(event))  // an empty slot throws std::bad_function_call
      return false;
    // The owner is gone: the loop stops at once; DispatchEvent checks the flag itself and returns
    // false.
    if (alive.expired())
      return true;
  }
  return true;
}

bool Control::DispatchEvent(EventArgs* event) {
  // Raw events and events bubbling up from a descendant skip the listeners and go straight to the
  // default handling.
  if (IsRawEvent(event->type) || event->sender != this) {
    HandleEvent(event);
    return true;
  }
  // Program listeners before markup ones, each time the event's own list before "all". The
  // last list that ran decides; a refusal by the program's lists skips the markup's.
  const struct {
    const EventMap* map;
    EventType type;
  } lists[] = {{&events_, event->type},
               {&events_, EventType::All},
               {&markup_events_, event->type},
               {&markup_events_, EventType::All}};
  auto alive = GetWeakFlag();
  bool result = true;
  for (const auto& list : lists) {
    // Checked before each markup list; e.g. a program Click listener returning false means no
    // markup listener runs and no default handling happens.
    if (list.map == &markup_events_ && !result)
      return false;
    bool ran = false;
    const bool list_result = RunListeners(*list.map, list.type, event, &ran, alive);
    if (alive.expired())
      return false;
    if (ran)
      result = list_result;
  }
  // The default handling runs only when the deciding list accepted the event.
  if (result)
    HandleEvent(event);
  return result;
}

void Control::PassUp(EventArgs* event) {
  if (parent_)
    parent_->DispatchEvent(event);
}

void Control::HandleEvent(EventArgs* event) {
  const EventType type = event->type;
  // A control that ignores the mouse forwards mouse events unchanged to its parent, sender
  // included.
  if (!mouse_enabled_ && IsMouseEventType(type)) {
    PassUp(event);
    return;
  }
  switch (type) {
    case EventType::SetCursor:
      if (const wchar_t* cursor = SystemCursor(cursor_type_, IsEnabled()))
        ::SetCursor(::LoadCursorW(nullptr, cursor));
      else
        PassUp(event);
      return;
    case EventType::FocusIn:
    case EventType::FocusOut:
      // The focus flag follows the event, the control repaints, then the event still bubbles up.
      focused_ = type == EventType::FocusIn;
      Invalidate();
      PassUp(event);
      return;
    case EventType::RawContextMenu:
      // An enabled control that allows context menus turns the raw message into a Menu event sent
      // through the window; otherwise the parent gets the raw event.
      if (IsEnabled() && context_menu_enabled_) {
        SendWindowEvent(EventType::Menu, event->wparam, event->lparam);
        return;
      }
      PassUp(event);
      return;
    case EventType::MouseEnter:
      // An enter bubbling up from a descendant counts only while the hovered control lies inside
      // this subtree.
      if (event->sender != this && window_) {
        Control* hover = window_->GetHoverControl();
        if (!hover || !IsInSubtree(this, hover))
          return;
      }
      MouseEnter(event);
      PassUp(event);
      return;
    case EventType::MouseLeave:
      // A leave bubbling up from a child is ignored while the hover is still inside this subtree,
      // so moving between children does not unhover the box.
      if (event->sender != this && window_) {
        Control* hover = window_->GetHoverControl();
        if (hover && IsInSubtree(this, hover))
          return;  // the mouse is still inside
      }
      MouseLeave(event);
      PassUp(event);
      return;
    case EventType::ButtonDown:
    // A double click is handled as a button press; neither press nor release bubbles to the
    // parent.
    case EventType::RawDoubleClick:
      ButtonDown(event);
      return;
    case EventType::ButtonUp:
      ButtonUp(event);
      return;
    default:
      PassUp(event);
      return;
  }
}

bool Control::MouseEnter(EventArgs* /*event*/) {
  // Only the normal state turns hot; pushed or disabled controls keep their state.
  if (!IsEnabled() || state_ != kControlStateNormal)
    return false;
  state_ = kControlStateHot;
  // The hot fade plays forward here and MouseLeave plays it backwards.
  if (AnimationPlayer* player = animation_set_.GetAnimationPlayer(kAnimationHot))
    player->Continue();
  Invalidate();
  return true;
}

bool Control::MouseLeave(EventArgs* /*event*/) {
  if (!IsEnabled() || state_ != kControlStateHot)
    return false;
  state_ = kControlStateNormal;
  if (AnimationPlayer* player = animation_set_.GetAnimationPlayer(kAnimationHot))
    player->Reverse();
  Invalidate();
  return true;
}

bool Control::ButtonDown(EventArgs* /*event*/) {
  if (!IsEnabled())
    return false;
  state_ = kControlStatePushed;
  mouse_down_ = true;
  Invalidate();
  return true;
}

bool Control::ButtonUp(EventArgs* event) {
  if (!mouse_down_)
    return false;
  mouse_down_ = false;
  Invalidate();
  POINT point = event->mouse_point;
  // The scroll offset is added to the mouse point before it is tested against rect_.
  const POINT offset = GetScrollOffset();
  point.x += offset.x;
  point.y += offset.y;
  // Released inside: hot at full highlight, then activation; nothing runs after Activate because
  // it may destroy the control.
  if (::PtInRect(&rect_, point)) {
    state_ = kControlStateHot;
    hot_alpha_ = 255;
    Activate();  // may destroy this control
    return true;
  }
  // Released outside: back to normal with no highlight and no activation.
  state_ = kControlStateNormal;
  hot_alpha_ = 0;
  return false;
}

void Control::SendEvent(EventType type, WPARAM wparam, LPARAM lparam, WCHAR key) {
  EventArgs event;
  event.type = type;
  event.sender = this;
  event.timestamp = ::GetTickCount();
  // Without a window the mouse point keeps its default value.
  if (window_)
    event.mouse_point = window_->GetLastMousePos();
  event.key = key;
  event.key_state = CurrentKeyState();
  event.wparam = wparam;
  event.lparam = lparam;
  DispatchEvent(&event);
}

bool Control::SendWindowEvent(EventType type, WPARAM wparam, LPARAM lparam) {
  // Without a window there is nothing to send through, so nothing is dispatched.
  if (!window_)
    return false;
  return window_->SendEventToControl(this, type, wparam, lparam);
}

}  // namespace ui
