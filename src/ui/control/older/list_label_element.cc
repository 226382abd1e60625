/*
 * Implements the text items of the older list design. CListElementUI selects through
 * SelectListItem and reaches its owner's ListInfo through ListInfoOf. ListLabelElement builds on
 * it: it selects itself on a button press and clears the owner's selection when hidden while
 * selected. It paints its background and text only from the owner's record.
 */
#include "ui/control/older/list_label_element.h"

#include "ui/control/list_owner.h"
#include "ui/core/painter.h"
#include "ui/core/state_image.h"

namespace ui {

bool CListElementUI::Select(bool select, bool notify) {
  return SelectListItem(*this, owner_, index_, selected_, select, notify);
}

ListInfo* CListElementUI::GetOwnerInfo() const { return ListInfoOf(owner_); }

void ListLabelElement::SetVisibleAnimated(bool visible) {
  CListElementUI::SetVisibleAnimated(visible);
  // Hiding while selected clears the flag first, then tells the owner to select -1 with
  // notification.
  if (!visible && selected_) {
    selected_ = false;
    if (owner_ != nullptr)
      owner_->SelectItem(-1, false, true);
  }
}

void ListLabelElement::HandleEvent(EventArgs* event) {
  const int type = static_cast<int>(event->type);
  // Treats the ten event types starting at MouseMove as mouse events. When the label ignores the
  // mouse, these go to the owner, or are dropped when there is none.
  const bool mouse = type >= static_cast<int>(EventType::MouseMove) &&
                     type <= static_cast<int>(EventType::MouseMove) + 9;
  if (!IsMouseEnabled() && mouse) {
    if (owner_ != nullptr)
      owner_->DispatchEvent(event);
    return;
  }
  switch (event->type) {
    // Moves and releases are swallowed here, so they never reach the base label handler.
    case EventType::MouseMove:
    case EventType::ButtonUp:
      return;
    case EventType::ButtonDown:
    case EventType::RButtonDown:
      // A left or right press on an enabled label sends Click, then selects through the owner with
      // notification. A disabled label ignores the press.
      if (IsEnabled()) {
        SendEvent(EventType::Click);
        Select(true, true);
        Invalidate();
      }
      return;
    default:
      CListElementUI::HandleEvent(event);
  }
}

void ListLabelElement::Paint(HDC dc, const RECT& paint) {
  RECT overlap = {};
  const RECT rect = GetPos();
  // Nothing is drawn when the label lies outside the area being painted. Without an owner record,
  // neither the background nor the text is drawn, because DrawItemText also needs the record.
  if (!::IntersectRect(&overlap, &paint, &rect))
    return;
  if (ListInfo* info = GetOwnerInfo())
    PaintListItemBackground(dc, *this, *info, index_, selected_);
  DrawItemText(dc, rect);
}

DWORD ListLabelElement::GetItemTextColor() const {
  ListInfo* info = GetOwnerInfo();
  return info != nullptr ? ListItemTextColor(*info, *this, selected_) : 0xff000000;
}

void ListLabelElement::DrawItemText(HDC dc, const RECT& rect) {
  if (ListInfo* info = GetOwnerInfo())
    DrawListItemText(dc, *info, rect, GetText(), GetItemTextColor());
}

}  // namespace ui
