/*
 * Keeps a scrollable box of items as a list with one selected index: each list item is told its
 * owner and its position, and Add, AddAt, the removals and SetItemIndex renumber the items after
 * any change and keep current_ on the same control. SelectItem clears the old item, marks the new
 * one, scrolls it into view and sends unselect and select events, checking a weak flag after each
 * one because a handler may delete the list. Arrow, Home and End keys, and the wheel when
 * scrollselect is on, move the selection through FindSelectableItem.
 */
#include "ui/control/list_box.h"

#include "ui/control/list_element.h"
#include "ui/control/scroll_bar.h"
#include "ui/core/window.h"
#include "ui/layout/horizontal_layout.h"
#include "ui/layout/tile_layout.h"
#include "ui/layout/vertical_layout.h"

namespace ui {

ListBox::ListBox(std::unique_ptr<Layout> layout) : ScrollableBox(std::move(layout)) {
#ifdef UI_SETUP_BUILD
  list_info_.owner = this;
#endif
}

VListBox::VListBox() : ListBox(std::make_unique<VLayout>()) {}
HListBox::HListBox() : ListBox(std::make_unique<HLayout>()) {}
TileListBox::TileListBox() : ListBox(std::make_unique<TileLayout>()) {}

ListBoxItem* ListBox::AsItem(Control* control) {
  return dynamic_cast<ListBoxItem*>(control);
}

#ifdef UI_SETUP_BUILD
int ListBox::FindSelectableItem(int index, bool forward) const {
  return FindSelectableListItem(*this, index, forward);
}
#endif

bool ListBox::GetListScrollPos(POINT* pos) const {
  // There is no scroll position to report without a vertical bar or when that bar has nothing to
  // scroll.
  if (!vertical_bar_ || vertical_bar_->GetScrollRange() == 0)
    return false;
  const SIZE scroll = GetScrollPos();
  *pos = POINT{scroll.cx, scroll.cy};
  return true;
}

bool ListBox::DispatchEvent(EventArgs* event) {
  return ScrollableBox::DispatchEvent(event);
}

void ListBox::SetAttribute(const std::wstring& name, const std::wstring& value) {
#ifdef UI_SETUP_BUILD
  if (list_info_.SetAttribute(name, value))
    return;
#endif
  if (name == L"scrollselect")
    scroll_select_ = value == L"true";
  else
    ScrollableBox::SetAttribute(name, value);
}

// ---------------------------------------------------------------------------------------------
// Items

void ListBox::RenumberItems(int from, int to) {
  // The range is inclusive at both ends and is clamped to the current count; controls that are not
  // list items keep no index.
  for (int i = from; i <= to && i < GetCount(); ++i) {
    if (ListBoxItem* item = AsItem(GetItemAt(i)))
      item->SetIndex(i);
  }
}

bool ListBox::Add(Control* control) {
  if (ListBoxItem* item = AsItem(control)) {
    item->SetOwner(this);
    // The count before adding is the new item's position at the end.
    item->SetIndex(GetCount());
  }
  return ScrollableBox::Add(control);
}

bool ListBox::AddAt(Control* control, int index) {
  // An item inserted in the middle must know its list and its place, and the items after it
  // move down by one; otherwise a click on any of them would select the wrong item.
  if (!ScrollableBox::AddAt(control, index))
    return false;
  if (ListBoxItem* item = AsItem(control))
    item->SetOwner(this);
  RenumberItems(index, GetCount() - 1);
  // A selection at or after the insert point moves down one, so it stays on the same control.
  if (current_ >= index)
    ++current_;
  return true;
}

bool ListBox::Remove(Control* control) {
  const int index = GetItemIndex(control);
  if (index < 0)
    return false;
  return RemoveItemAt(index);
}

bool ListBox::RemoveAt(int index) {
  return RemoveItemAt(index);
}

bool ListBox::RemoveItemAt(int index) {
  Control* control = GetItemAt(index);
  if (control == nullptr || !ScrollableBox::Remove(control))
    return false;
  RenumberItems(index, GetCount() - 1);
  // Removing the selected item selects a replacement through FindSelectableItem; removing an
  // earlier item shifts the index. For example, with items 0 to 4 and item 3 selected, removing
  // item 1 leaves item 2 selected, the same control as before.
  if (index == current_) {
    current_ = -1;
    SelectItem(FindSelectableItem(index, false), false, true);
  } else if (index < current_) {
    --current_;
  }
  return true;
}

void ListBox::RemoveAll() {
  current_ = -1;
  ScrollableBox::RemoveAll();
}

bool ListBox::SetItemIndex(Control* control, int index) {
  const int old = GetItemIndex(control);
  if (old < 0 || index >= GetCount())
    return false;
  if (old == index)
    return true;
  // The selection is remembered by control, not by index, and found again after the move. Only the
  // span that moved is renumbered: moving item 1 to 4 renumbers items 1 to 4.
  Control* selected = current_ >= 0 ? GetItemAt(current_) : nullptr;
  if (!ScrollableBox::SetItemIndex(control, index))
    return false;
  RenumberItems(std::min(old, index), std::max(old, index));
  if (selected != nullptr)
    current_ = GetItemIndex(selected);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Selection

bool ListBox::SelectItem(int index, bool take_focus, bool trigger) {
  // Unselect and select handlers may destroy the list, so the weak flag is checked before members
  // are touched again.
  auto alive = GetWeakFlag();
  const int previous = current_;
  if (current_ >= 0) {
    Control* old = GetItemAt(current_);
    ListBoxItem* old_item = AsItem(old);
    if (old_item != nullptr && old_item->IsSelected()) {
      old_item->SetSelectedByOwner(false);
      if (trigger && window_ != nullptr)
        old->SendWindowEvent(EventType::Unselect);
      if (alive.expired())
        return false;
      old->Invalidate();
    }
    // The old selection is cleared even when the new index turns out to be invalid, so
    // SelectItem(-1) only deselects.
    current_ = -1;
  }
  if (index < 0)
    return false;
  Control* element = GetItemAt(index);
  ListBoxItem* item = AsItem(element);
  // Controls that are not list items, or are hidden or disabled, cannot be selected; current_ then
  // stays -1 and the result is false.
  if (item == nullptr || !element->IsVisible() || !element->IsEnabled())
    return false;
  current_ = index;
  if (!item->IsSelected()) {
    item->SetSelectedByOwner(true);
    if (trigger && window_ != nullptr)
      element->SendWindowEvent(EventType::Select);
    if (alive.expired())
      return false;
    element->Invalidate();
  }
  EnsureVisible(element->GetPos());
  if (take_focus)
    element->SetFocus();
  // The list's own select event carries the new index in wParam and the previous one in lParam.
  if (trigger && window_ != nullptr && !alive.expired())
    SendWindowEvent(EventType::Select, static_cast<WPARAM>(index),
                    static_cast<LPARAM>(previous));
  return true;
}

void ListBox::EnsureVisible(const RECT& item_rect) {
  const SIZE pos = GetScrollPos();
  RECT rect = item_rect;
  ::OffsetRect(&rect, -pos.cx, -pos.cy);
  RECT view = GetContentPos();
  // Non-floating scroll bars take room from the view, so the visible area is shrunk by their size
  // and padding.
  if (!bars_float_) {
    if (vertical_bar_ && vertical_bar_->IsVisible())
      view.right -= vertical_bar_->GetFixedWidth() + scroll_bar_padding_.right;
    if (horizontal_bar_ && horizontal_bar_->IsVisible())
      view.bottom -= horizontal_bar_->GetFixedHeight() + scroll_bar_padding_.bottom;
  }
  const bool inside = rect.left >= view.left && rect.right <= view.right &&
                      rect.top >= view.top && rect.bottom <= view.bottom;
  if (inside) {
    // An item already in view may still be hidden in an outer list, when this list sits inside
    // another list's element; that outer list is asked to scroll as well.
    if (auto* parent_element = dynamic_cast<ListContainerElement*>(parent_)) {
      if (parent_element->GetOwner() != nullptr)
        parent_element->GetOwner()->EnsureVisible(rect);
    }
    return;
  }
  int dx = 0;
  if (rect.left < view.left)
    dx = rect.left - view.left;
  // When the item is larger than the view, the right and bottom checks win. For example, with a
  // view from 0 to 100 and an item from 120 to 150, dy is 50.
  if (rect.right > view.right)
    dx = rect.right - view.right;
  int dy = 0;
  if (rect.top < view.top)
    dy = rect.top - view.top;
  if (rect.bottom > view.bottom)
    dy = rect.bottom - view.bottom;
  SetScrollPos(SIZE{pos.cx + dx, pos.cy + dy});
}

bool ListBox::ScrollItemToTop(const std::wstring& name) {
  for (Control* item : items_) {
    if (item->GetName() != name)
      continue;
    if (GetScrollRange().cy == 0)
      return false;
    // The offset is measured from the top of the content area; an item above it returns false.
    // Only the first item with a matching name is tried.
    const int offset = item->GetPos().top - (rect_.top + layout_->GetPadding().top);
    if (offset < 0)
      return false;
    SetScrollPos(SIZE{GetScrollPos().cx, offset});
    return true;
  }
  return false;
}

Control* ListBox::GetTopItem() {
  const int top = rect_.top + layout_->GetPadding().top + GetScrollPos().cy;
  for (Control* item : items_) {
    if (!item->IsVisible() || item->IsFloat())
      continue;
    // The first visible, non-floating item whose bottom reaches the scrolled top counts, even if
    // most of it is scrolled out of view.
    if (item->GetPos().bottom >= top)
      return item;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Input

bool ListBox::ButtonDown(EventArgs* event) {
  bool result = false;
  if (IsEnabled()) {
    SetState(kControlStatePushed);
    SetMouseDown(true);
    Invalidate();
    result = true;
  }
  (void)event;
  // Any button press stops a running scroll animation, even on a disabled list.
  StopScrollAnimation();
  return result;
}

void ListBox::HandleEvent(EventArgs* event) {
  const EventType type = event->type;
  // With the mouse off, mouse events belong to the parent.
  if (!mouse_enabled_ && IsMouseEvent(type)) {
    Control::HandleEvent(event);
    return;
  }
  if (type == EventType::KeyDown) {
    switch (event->key) {
      case VK_UP:
        SelectItem(FindSelectableItem(current_ - 1, false), true, true);
        return;
      case VK_DOWN:
        SelectItem(FindSelectableItem(current_ + 1, true), true, true);
        return;
      case VK_HOME:
        SelectItem(FindSelectableItem(0, false), true, true);
        return;
      case VK_END:
        SelectItem(FindSelectableItem(GetCount() - 1, true), true, true);
        return;
      default:
        break;
    }
  } else if (type == EventType::ButtonDown || type == EventType::ButtonUp) {
    // Button events stop here and never reach ScrollableBox.
    return;
  } else if (type == EventType::ScrollWheel && scroll_select_) {
    const LONG_PTR delta = static_cast<LONG_PTR>(event->wparam);
    // A positive wheel delta moves the selection up one selectable item, and any other value moves
    // it down, instead of scrolling the list.
    if (delta > 0)
      SelectItem(FindSelectableItem(current_ - 1, false), true, true);
    else
      SelectItem(FindSelectableItem(current_ + 1, true), true, true);
    return;
  }
  ScrollableBox::HandleEvent(event);
}

}  // namespace ui
