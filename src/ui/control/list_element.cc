/*
 * Implements the list element's behaviour. A request to select goes to the owning list instead of
 * setting the flag directly, and hiding a selected element clears the list's selection. Events are
 * routed by type: mouse events go to the owner when the element ignores the mouse; double clicks,
 * Return, Space and context menus become window events or activation; everything else falls to
 * Control. Several steps hold a weak flag because a listener may destroy the element during the
 * call.
 */
#include "ui/control/list_element.h"

#include "ui/core/window.h"

namespace ui {

ListContainerElement::ListContainerElement() {
  text_style_ = kListElementTextStyle;
}

// Only a request to select is forwarded. A request to unselect, a disabled element or a missing
// owner does nothing here, because the flag is cleared only by the owner through
// SetSelectedByOwner.
void ListContainerElement::SetSelected(bool selected, bool trigger) {
  if (!IsEnabled() || !selected || owner_ == nullptr)
    return;
  owner_->SelectItem(index_, false, trigger);
}

void ListContainerElement::SetVisibleAnimated(bool visible) {
  // The base call or a child's SetVisibleByParent may destroy this element, so the loop and every
  // step after it check the flag first.
  auto alive = GetWeakFlag();
  Control::SetVisibleAnimated(visible);
  for (size_t i = 0; !alive.expired() && i < items_.size(); ++i)
    items_[i]->SetVisibleByParent(IsVisible());
  if (alive.expired())
    return;
  // Hiding the selected element clears its flag first, then asks the owner to select index -1,
  // with notification.
  if (!IsVisible() && selected_) {
    selected_ = false;
    if (owner_ != nullptr)
      owner_->SelectItem(-1, false, true);
  }
}

void ListContainerElement::InvokeDoubleClickEvent() {
  if (window_ != nullptr)
    SendEvent(EventType::DoubleClick);
}

void ListContainerElement::HandleEvent(EventArgs* event) {
  const EventType type = event->type;
  if (!mouse_enabled_ && IsMouseEvent(type)) {
    if (owner_ != nullptr)
      owner_->DispatchEvent(event);
    else
      Control::HandleEvent(event);
    return;
  }
  if (type == EventType::RawDoubleClick) {
    if (CanActivate())
      InvokeDoubleClickEvent();
    return;
  }
  // Return is tested before the Space/Return activation case below, so an enabled element sends
  // Return to the window instead of activating. A disabled element falls through to the keyboard
  // check.
  if (type == EventType::KeyDown && event->key == VK_RETURN && IsEnabled()) {
    if (CanActivate())
      SendWindowEvent(EventType::Return);
    return;
  }
  // An enabled element is selected before the menu event goes out. Selecting can run select
  // listeners that destroy the element, hence the checks. Disabled elements reach the later
  // branch, which passes the event's own parameters and requires the context menu to be enabled.
  if (type == EventType::RawContextMenu && IsEnabled()) {
    auto alive = GetWeakFlag();
    SetSelected(true, true);
    if (alive.expired())
      return;
    SendWindowEvent(EventType::Menu, 0, 0);
    if (!alive.expired())
      Invalidate();
    return;
  }
  if (type == EventType::KeyDown && (event->key == VK_SPACE || event->key == VK_RETURN) &&
      IsKeyboardEnabled()) {
    Activate();
    return;
  }
  if (type == EventType::RawContextMenu) {
    if (IsContextMenuEnabled())
      SendWindowEvent(EventType::Menu, event->wparam, event->lparam);
    return;
  }
  Control::HandleEvent(event);
}

}  // namespace ui
