// The container element as an item of the older list design (setup programs' build only).
#include "ui/control/list_element.h"

namespace ui {

// Selection goes through SelectListItem with this element's owner, index and flag, so the owner's
// current selection decides the flag.
bool ListContainerElement::Select(bool select, bool notify) {
  return SelectListItem(*this, owner_, index_, selected_, select, notify);
}

DWORD ListContainerElement::GetItemTextColor() const {
  ListInfo* info = ListInfoOf(owner_);
  // Without a record from the owner (no owner, or one that keeps none), the colour falls back to a
  // fixed value.
  return info != nullptr ? ListItemTextColor(*info, *this, selected_) : 0xff000000;
}

void ListContainerElement::DrawItemText(HDC dc, const RECT& rect) {
  if (ListInfo* info = ListInfoOf(owner_))
    DrawListItemText(dc, *info, rect, GetText(), GetItemTextColor());
}

void ListContainerElement::PaintBkColor(HDC dc) {
  // The element's own background is painted first, and the owner's item background is painted over
  // it.
  CheckBoxTemplate<Box>::PaintBkColor(dc);
  if (ListInfo* info = ListInfoOf(owner_))
    PaintListItemBackground(dc, *this, *info, index_, selected_);
}

void ListContainerElement::PaintText(HDC dc) {
  // With no owner record, the element paints its text as a normal check box would. Otherwise the
  // text is drawn across its whole rect in the owner's look.
  if (ListInfoOf(owner_) == nullptr) {
    CheckBoxTemplate<Box>::PaintText(dc);
    return;
  }
  DrawItemText(dc, rect_);
}

}  // namespace ui
