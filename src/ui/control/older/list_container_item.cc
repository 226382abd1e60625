// The container element as an item of the older list design (setup programs' build only).
#include "ui/control/list_element.h"

namespace ui {

bool ListContainerElement::Select(bool select, bool notify) {
  if (!IsEnabled())
    return false;
  if (select == selected_)
    return true;
  auto alive = GetWeakFlag();
  if (owner_ != nullptr) {
    // A combo marks its choice first and then tells the item, so only ask when the owner's
    // selection is not yet what is asked for.
    const bool owners_choice = owner_->GetCurSel() == index_;
    if (select != owners_choice)
      owner_->SelectItem(select ? index_ : -1, false, notify);
    if (alive.expired())
      return false;
    selected_ = owner_->GetCurSel() == index_;
  } else {
    selected_ = select;
  }
  Invalidate();
  return selected_ == select;
}

DWORD ListContainerElement::GetItemTextColor() const {
  ListInfo* info = ListInfoOf(owner_);
  return info != nullptr ? ListItemTextColor(*info, *this, selected_) : 0xff000000;
}

void ListContainerElement::DrawItemText(HDC dc, const RECT& rect) {
  if (ListInfo* info = ListInfoOf(owner_))
    DrawListItemText(dc, *info, rect, GetText(), GetItemTextColor());
}

void ListContainerElement::PaintBkColor(HDC dc) {
  CheckBoxTemplate<Box>::PaintBkColor(dc);
  if (ListInfo* info = ListInfoOf(owner_))
    PaintListItemBackground(dc, *this, *info, index_, selected_);
}

void ListContainerElement::PaintText(HDC dc) {
  if (ListInfoOf(owner_) == nullptr) {
    CheckBoxTemplate<Box>::PaintText(dc);
    return;
  }
  DrawItemText(dc, rect_);
}

}  // namespace ui
