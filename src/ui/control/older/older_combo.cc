/*
 * Implements a combo box whose list items are its own children: inside the combo they get empty
 * positions, and they are drawn one per fixed-height row in a popup window, while the combo itself
 * paints only the selected item within its padded area. current_ holds the selected index, and
 * every insertion, removal and move renumbers the items and shifts current_ so it keeps naming the
 * same item. Activate creates a CComboWnd, which paints rows from the owner's items and calls the
 * owner's SelectItem on a left-button release. SelectItem posts WM_CLOSE to an open popup, whose
 * final message clears the owner's pointer before the popup deletes itself.
 */
#include "ui/control/older/older_combo.h"

#include <windowsx.h>

#include <cwchar>

#include "ui/control/older/list_label_element.h"
#include "ui/core/painter.h"
#include "ui/core/placeholder.h"

namespace ui {
namespace {

// Returns null for children that are not list items; callers skip those or give up on them.
IListItem* AsItem(Control* control) { return dynamic_cast<IListItem*>(control); }

}  // namespace

Combo::Combo() { list_info_.owner = this; }

// WM_CLOSE is only posted, so the popup can still receive messages after this combo is gone;
// clearing its owner_ below makes PaintRows, WM_LBUTTONUP and OnFinalMessage, which all check
// owner_, leave the dead combo alone.
Combo::~Combo() {
  if (drop_window_ != nullptr && ::IsWindow(drop_window_->GetHWND()))
    ::PostMessageW(drop_window_->GetHWND(), WM_CLOSE, 1, 0);
  if (drop_window_ != nullptr)
    drop_window_->owner_ = nullptr;
}

void Combo::SetAttribute(const std::wstring& name, const std::wstring& value) {
  // list_info_ sees every attribute first; only the names it does not take are handled here or
  // passed on to Box.
  if (list_info_.SetAttribute(name, value))
    return;
  if (name == L"dropbox") {
    drop_attributes_ = value;
  } else if (name == L"vscrollbar") {
    // accepted; the drop-down paints its rows itself
  } else if (name == L"dropboxsize") {
    // "dropboxsize" is "cx,cy": "200,300" gives 200 and 300, while "200" alone gives a height of
    // 0, which Open treats as no height limit.
    wchar_t* end = nullptr;
    drop_size_.cx = std::wcstol(value.c_str(), &end, 10);
    drop_size_.cy = *end == L',' ? std::wcstol(end + 1, nullptr, 10) : 0;
  } else if (name == L"textpadding") {
    // Expects "left,top,right,bottom"; swscanf stops at the first field that does not parse, and
    // the fields after it keep their earlier values.
    swscanf(value.c_str(), L"%ld,%ld,%ld,%ld", &text_padding_.left, &text_padding_.top,
            &text_padding_.right, &text_padding_.bottom);
  } else {
    Box::SetAttribute(name, value);
  }
}

void Combo::Activate() {
  // Only one drop-down at a time: while drop_window_ is set, activation does nothing, and the
  // popup's OnFinalMessage is what clears it again.
  if (!CanActivate() || drop_window_ != nullptr)
    return;
  drop_window_ = new CComboWnd(this);
  drop_window_->Open();
  SendEvent(EventType::Click);
  Invalidate();
}

void Combo::Reindex(int from, int to) {
  // The upper end is also bounded by the item count, so callers may pass a range that runs past
  // the last item; an empty range does nothing.
  for (int i = from; i <= to && i < GetCount(); ++i) {
    if (IListItem* item = AsItem(GetItemAt(i)))
      item->SetIndex(i);
  }
}

bool Combo::Add(Control* control) { return AddAt(control, GetCount()); }

bool Combo::AddAt(Control* control, int index) {
  if (!Box::AddAt(control, index))
    return false;
  if (IListItem* item = AsItem(control)) {
    item->SetOwner(this);
    item->SetIndex(index);
  }
  // Every item after the inserted one moved down a place, so their stored indices are renewed, and
  // the selection follows its item: with current_ 2, inserting at 1 makes current_ 3.
  Reindex(index + 1, GetCount() - 1);
  if (current_ >= index)
    ++current_;
  return true;
}

// Runs after Box has removed the child, so GetCount is already one lower. Removing items 0..3 at
// index 1 while current_ is 3 leaves current_ at 2.
bool Combo::AfterRemove(int index) {
  Reindex(index, GetCount() - 1);
  if (index == current_) {
    // Cleared before SelectItem so it does not try to unselect the removed item; the replacement
    // is chosen without a Select event.
    current_ = -1;
    // The item that took the removed one's place, else the nearest one before it.
    const int nearest = FindSelectable(index, false);
    if (nearest >= 0)
      SelectItem(nearest, false, false);
  } else if (index < current_) {
    --current_;
  }
  return true;
}

bool Combo::Remove(Control* control) {
  // The index is looked up before removal, when the control is still a child.
  const int index = GetItemIndex(control);
  if (index < 0 || !Box::Remove(control))
    return false;
  return AfterRemove(index);
}

bool Combo::RemoveAt(int index) {
  Control* control = GetItemAt(index);
  if (control == nullptr || !Box::Remove(control))
    return false;
  return AfterRemove(index);
}

void Combo::RemoveAll() {
  // Clears the selection without calling Select(false) on any item.
  current_ = -1;
  Box::RemoveAll();
}

bool Combo::SetItemIndex(Control* control, int index) {
  // The selected item is remembered by pointer, because the move shifts indices; only the items
  // between the old and new positions get new ones. Moving item 4 to 1 renumbers 1..4, and a
  // selection at 2 becomes 3.
  Control* selected = current_ >= 0 ? GetItemAt(current_) : nullptr;
  const int old = GetItemIndex(control);
  if (!Box::SetItemIndex(control, index))
    return false;
  Reindex(old < index ? old : index, old < index ? index : old);
  if (selected != nullptr)
    current_ = GetItemIndex(selected);
  return true;
}

int Combo::FindSelectableItem(int index, bool forward) const {
  return FindSelectableListItem(*this, index, forward);
}

bool Combo::SelectItem(int index, bool take_focus, bool trigger) {
  // The drop-down is closed on every call, even when the index is unchanged. The close is only
  // posted, so when the call comes from a click in the popup, drop_window_ is still set below,
  // which lets the focus and the Select event through.
  if (drop_window_ != nullptr && ::IsWindow(drop_window_->GetHWND()))
    ::PostMessageW(drop_window_->GetHWND(), WM_CLOSE, 1, 0);
  if (index == current_)
    return true;
  const int old = current_;
  // If the selected child is not a list item, the call fails and current_ keeps its value.
  // Otherwise current_ is -1 while the old item is unselected, and it stays -1 if the new index is
  // then rejected.
  if (current_ >= 0) {
    IListItem* item = AsItem(GetItemAt(current_));
    if (item == nullptr)
      return false;
    current_ = -1;
    item->Select(false, true);
  }
  if (index < 0 || GetCount() == 0)
    return false;
  // Indices past the end select the last item.
  if (index >= GetCount())
    index = GetCount() - 1;
  Control* control = GetItemAt(index);
  IListItem* item = AsItem(control);
  if (control == nullptr || !control->IsVisible() || item == nullptr)
    return false;
  current_ = index;
  if (drop_window_ != nullptr || take_focus)
    control->SetFocus();
  item->Select(true, false);
  if (drop_window_ != nullptr && trigger)
    SendEvent(EventType::Select, static_cast<WPARAM>(current_), static_cast<LPARAM>(old));
  Invalidate();
  return true;
}

bool Combo::DispatchEvent(EventArgs* event) {
  // One function serves the control and its items: the combo's own listeners, then its handling.
  return Box::DispatchEvent(event);
}

void Combo::HandleEvent(EventArgs* event) {
  const int type = static_cast<int>(event->type);
  if (!IsMouseEnabled() && type >= static_cast<int>(EventType::MouseMove) &&
      type <= static_cast<int>(EventType::ScrollWheel)) {
    if (auto* parent = GetParent())
      parent->HandleEvent(event);
    return;
  }
  if (event->type == EventType::RawContextMenu || event->type == EventType::MouseMove)
    return;
  // Keys ask for a Select event, but SelectItem sends it only while the drop-down is open.
  if (event->type == EventType::KeyDown) {
    switch (event->key) {
      case VK_PRIOR:
      case VK_UP:
        SelectItem(FindSelectable(current_ - 1, false), false, true);
        return;
      case VK_NEXT:
      case VK_DOWN:
        SelectItem(FindSelectable(current_ + 1, true), false, true);
        return;
      case VK_HOME:
        SelectItem(FindSelectable(0, true), false, true);
        return;
      case VK_END:
        SelectItem(FindSelectable(GetCount() - 1, false), false, true);
        return;
      default:
        break;
    }
  }
  Box::HandleEvent(event);
}

void Combo::SetPos(const RECT& rect) {
  // The items are laid out only in the drop-down.
  const RECT empty = {0, 0, 0, 0};
  // Every item gets an empty rectangle; PaintText moves the selected one into the text area only
  // for the length of its own paint.
  for (Control* item : GetItems())
    item->SetPos(empty);
  Control::SetPos(rect);
}

void Combo::Paint(HDC dc, const RECT& paint) {
  RECT overlap = {};
  const RECT rect = GetPos();
  if (!::IntersectRect(&overlap, &paint, &rect))
    return;
  // Control::Paint, not Box::Paint, so the children are not painted as children; only the selected
  // one appears, through PaintText.
  Control::Paint(dc, paint);
}

void Combo::PaintText(HDC dc) {
  Control* selected = current_ >= 0 ? GetItemAt(current_) : nullptr;
  if (selected == nullptr)
    return;
  // The text area is the combo minus text_padding_: a combo at (0,0,100,30) with padding 5,2,20,2
  // draws in (5,2,80,28).
  RECT area = GetPos();
  area.left += text_padding_.left;
  area.top += text_padding_.top;
  area.right -= text_padding_.right;
  area.bottom -= text_padding_.bottom;
  if (IListItem* item = AsItem(selected)) {
    item->DrawItemText(dc, area);
    return;
  }
  // A child that is not a list item is moved into the area, painted, and put back at its saved
  // position.
  const RECT saved = selected->GetPos();
  selected->SetPos(area);
  selected->Paint(dc, area);
  selected->SetPos(saved);
}

// ---------------------------------------------------------------------------------------------

CComboWnd::CComboWnd(Combo* owner) : owner_(owner) {}

void CComboWnd::Open() {
  Window* host = owner_->GetWindow();
  RECT rect = owner_->GetPos();
  // With no items the popup is still one row tall. The height is rows times 24, cut to a positive
  // dropboxsize height: ten items give 240, cut to 150 by the default size.
  const int rows = owner_->GetCount() > 0 ? owner_->GetCount() : 1;
  int height = rows * kRowHeight;
  if (owner_->GetDropBoxSize().cy > 0 && height > owner_->GetDropBoxSize().cy)
    height = owner_->GetDropBoxSize().cy;
  const int width = owner_->GetDropBoxSize().cx > 0 ? owner_->GetDropBoxSize().cx
                                                    : rect.right - rect.left;
  // The popup opens under the combo's bottom-left corner; a popup's position is in screen
  // coordinates, hence ClientToScreen. SW_SHOWNOACTIVATE leaves the host window active.
  POINT origin = {rect.left, rect.bottom};
  HWND parent = host != nullptr ? host->GetHWND() : nullptr;
  if (parent != nullptr)
    ::ClientToScreen(parent, &origin);
  Create(parent, L"", WS_POPUP | WS_BORDER, WS_EX_TOOLWINDOW, false,
         RECT{origin.x, origin.y, origin.x + width, origin.y + height});
  ::ShowWindow(GetHWND(), SW_SHOWNOACTIVATE);
}

// y is in client pixels: y 50 gives row 2. Rows past the last item are limited to the last item by
// SelectItem.
int CComboWnd::RowAt(int y) const { return y / kRowHeight; }

void CComboWnd::PaintRows(HDC dc) {
  if (owner_ == nullptr)
    return;
  RECT client = {};
  ::GetClientRect(GetHWND(), &client);
  ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  for (int i = 0; i < owner_->GetCount(); ++i) {
    const RECT row = {0, i * kRowHeight, client.right, (i + 1) * kRowHeight};
    // Only the selected row gets the list's selected background; rows of children that are not
    // list items stay blank.
    if (i == owner_->GetCurSel())
      Painter::DrawColorByName(dc, row, owner_->list_info_.selected_background_color, 255);
    if (IListItem* item = AsItem(owner_->GetItemAt(i)))
      item->DrawItemText(dc, row);
  }
}

LRESULT CComboWnd::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(GetHWND(), &ps);
      PaintRows(dc);
      ::EndPaint(GetHWND(), &ps);
      return 0;
    }
    case WM_LBUTTONUP:
      if (owner_ != nullptr) {
        const int row = RowAt(GET_Y_LPARAM(lparam));
        Combo* owner = owner_;
        owner->SelectItem(row, true, true);
      }
      return 0;
    // Losing focus closes the popup by posting a close, and the message still goes on to the base
    // handler.
    case WM_KILLFOCUS:
      ::PostMessageW(GetHWND(), WM_CLOSE, 1, 0);
      break;
    case WM_CLOSE:
      ::DestroyWindow(GetHWND());
      return 0;
    default:
      break;
  }
  return Window::HandleMessage(message, wparam, lparam);
}

void CComboWnd::OnFinalMessage(HWND hwnd) {
  if (owner_ != nullptr) {
    // Clearing the owner's pointer lets Activate open a new popup. After delete this, nothing may
    // touch the object.
    owner_->drop_window_ = nullptr;
    owner_->Invalidate();
  }
  Window::OnFinalMessage(hwnd);
  delete this;
}

}  // namespace ui
