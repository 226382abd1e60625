/*
 * Implements a drop-down combo whose items all live in an inner vertical list box, and the popup
 * window that borrows that list while it is open. Activate creates a CComboWnd, which measures the
 * list, places itself below or above the combo and, on WM_CREATE, adopts the list into its own
 * root box. A choice in the list reaches Combo::SelectItem through OnListSelect; the combo records
 * the index, forwards a select event and posts WM_KILLFOCUS to the popup, which then posts
 * WM_CLOSE, gives the list back and deletes itself. The combo and the popup point at each other,
 * and whichever goes first detaches the other.
 */
#include "ui/control/combo.h"

#include <cwchar>

#include "ui/control/label.h"
#include "ui/control/list_box.h"
#include "ui/control/list_element.h"
#include "ui/core/global_resources.h"
#include "ui/core/painter.h"
#include "ui/layout/layout.h"
#include "ui/layout/vertical_layout.h"
#include "ui/utils/markup_values.h"

namespace ui {

namespace {

// End ellipsis, single line, vertically centred, left aligned.
constexpr UINT kComboTextStyle = 0x8024;
// The popup's border and padding around the items.
constexpr int kDropFrame = 2;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Combo

Combo::Combo() : list_(new VListBox()) {
  list_->GetLayout()->SetPadding(RECT{1, 1, 1, 1});
  list_->SetBkColor(L"bk_wnd_lightcolor");
  list_->SetBorderColor(L"combobox_border");
  list_->SetSideBorderSizes(RECT{1, 1, 1, 1});
  // With auto-destroy off, the list never deletes the items removed from it, which is why the
  // destructor deletes them itself.
  list_->SetAutoDestroy(false);
  list_->EnableScrollBars(true, false);
  list_->ApplyAttributeList(drop_attributes_);
  // Every select event from the list funnels into OnListSelect and from there into SelectItem.
  list_->AttachSelect(BindWeak([this](EventArgs* event) { return OnListSelect(event); }));
}

Combo::~Combo() {
  // An open popup is first made to drop the list and forget the combo, so its later messages never
  // touch the combo being destroyed. The close is posted, not sent, and the popup deletes itself
  // in OnFinalMessage.
  if (drop_window_ != nullptr) {
    drop_window_->ReleaseList();
    drop_window_->DetachOwner();
    if (::IsWindow(drop_window_->GetHWND()))
      ::PostMessageW(drop_window_->GetHWND(), WM_CLOSE, 0, 0);
  }
  // The list does not delete removed items (the popup borrows it), so the combo deletes them.
  std::vector<Control*> items = list_->GetItems();
  list_->RemoveAll();
  delete list_;
  for (Control* item : items)
    delete item;
}

int Combo::GetCount() const {
  return list_->GetCount();
}

bool Combo::Add(Control* control) {
  const bool added = list_->Add(control);
  // The list renumbers items and shifts its own selection on insert and remove, so current_ is
  // read back from it instead of being kept separately.
  current_ = list_->GetCurSel();
  return added;
}

bool Combo::Remove(Control* control) {
  const bool removed = list_->Remove(control);
  current_ = list_->GetCurSel();
  return removed;
}

bool Combo::RemoveAt(int index) {
  const bool removed = list_->RemoveItemAt(index);
  current_ = list_->GetCurSel();
  return removed;
}

void Combo::RemoveAll() {
  list_->RemoveAll();
  current_ = -1;
}

std::wstring Combo::GetText() const {
  if (current_ < 0)
    return std::wstring();
  // Only items that are LabelTemplate<Box> supply text; for any other kind of item, and with no
  // selection, the text is empty.
  auto* label = dynamic_cast<LabelTemplate<Box>*>(list_->GetItemAt(current_));
  return label != nullptr ? label->GetText() : std::wstring();
}

void Combo::SetDropBoxAttributeList(const std::wstring& list) {
  drop_attributes_ = list;
  list_->ApplyAttributeList(list);
}

void Combo::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"dropbox" || name == L"dropboxattrib") {
    SetDropBoxAttributeList(value);
  } else if (name == L"vscrollbar") {
    // The combo itself never scrolls.
  } else if (name == L"dropboxsize") {
    drop_size_ = ReadSize(value);
  } else {
    Box::SetAttribute(name, value);
  }
}

void Combo::Activate() {
  if (!CanActivate() || drop_window_ != nullptr)
    return;
  drop_window_ = new CComboWnd();
  drop_window_->Init(this);
  // Init clears drop_window_ when no window could be created, so the click event goes out only for
  // a popup that is really open.
  if (drop_window_ != nullptr)
    drop_window_->SendEventToControl(this, EventType::Click);
  Invalidate();
}

bool Combo::OnListSelect(EventArgs*) {
  // The list has already changed its selection at this point; the combo only adopts it.
  SelectItem(list_->GetCurSel());
  return true;
}

bool Combo::SelectItem(int index) {
  // An out-of-range index leaves both the selection and the popup unchanged.
  if (index < 0 || index >= list_->GetCount())
    return false;
  if (current_ >= 0) {
    if (Control* old = list_->GetItemAt(current_)) {
      // The old item is reset to normal with no hot fade, so it does not stay highlighted after
      // the popup closes.
      old->SetState(kControlStateNormal);
      old->SetHotAlpha(0);
      old->Invalidate();
    }
  }
  // The list's own select event calls back here through OnListSelect; by then GetCurSel already
  // equals index, so this guard ends the recursion.
  if (index != list_->GetCurSel())
    list_->SelectItem(index, false, true);
  current_ = index;
  if (drop_window_ != nullptr) {
    auto alive = GetWeakFlag();
    // A handler of the select event may destroy the combo, so the weak flag is checked before any
    // member is touched again.
    drop_window_->SendEventToControl(this, EventType::Select, static_cast<WPARAM>(index), -1);
    if (alive.expired())
      return true;
    if (drop_window_ != nullptr)
      ::PostMessageW(drop_window_->GetHWND(), WM_KILLFOCUS, 0, 0);
  }
  Invalidate();
  return true;
}

void Combo::PaintText(HDC dc) {
  if (current_ < 0)
    return;
  auto* element = dynamic_cast<ListContainerElement*>(list_->GetItemAt(current_));
  if (element == nullptr)
    return;
  const std::wstring text = GetText();
  if (text.empty() || element->GetOwner() == nullptr)
    return;
  const std::wstring value =
      GlobalResources::GetColorString(element->GetStateTextColor(kControlStateNormal));
  // The colour string must have a first character that is skipped and at least one hex digit after
  // it. For example, "#FF102030" parses to 0xFF102030. An empty parse, or any character left over,
  // skips the drawing.
  if (value.size() < 2)
    return;
  wchar_t* end = nullptr;
  const DWORD color = static_cast<DWORD>(std::wcstoul(value.c_str() + 1, &end, 16));
  if (end == value.c_str() + 1 || *end != 0)
    return;
  const RECT padding = element->GetTextPadding();
  RECT rect = rect_;
  rect.left += padding.left;
  rect.top += padding.top;
  rect.right -= padding.right;
  rect.bottom -= padding.bottom;
  // The text is drawn with the selected item's normal text colour, font and text padding, laid
  // over the combo's own rectangle.
  Painter::DrawText(dc, rect, text, color, element->GetFont(), kComboTextStyle, 255);
}

// ---------------------------------------------------------------------------------------------
// CComboWnd

RECT CComboWnd::ComputeDropRect(Combo* owner) {
  // The rectangle is shifted back by the scroll offset so it matches where the combo is actually
  // shown in its window.
  RECT rc = owner->GetPos(true);
  const POINT offset = owner->GetScrollOffset();
  ::OffsetRect(&rc, -offset.x, -offset.y);
  const SIZE drop = owner->GetDropBoxSize();
  const int left = rc.left;
  // A width of 0 in the drop size means the popup is as wide as the combo.
  const int right = drop.cx > 0 ? rc.left + drop.cx : rc.right;
  int height = kDropFrame;
  ListBox* list = owner->GetListBox();
  // The height is the frame plus every visible item's estimated height, capped at drop.cy. For
  // example, 3 items of 20 give 2 + 60 = 62, while 10 items of 20 give 202, which the cap of 150
  // cuts to 150.
  for (int i = 0; i < list->GetCount(); ++i) {
    Control* item = list->GetItemAt(i);
    if (item->IsVisible())
      height += item->EstimateSize(SIZE{right - left, drop.cy}).cy;
  }
  height = std::min<int>(height, drop.cy);
  HWND parent = owner->GetWindow()->GetHWND();
  RECT popup = {left, rc.bottom + 1, right, rc.bottom + 1 + height};
  ::MapWindowPoints(parent, HWND_DESKTOP, reinterpret_cast<POINT*>(&popup), 2);
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(parent, MONITOR_DEFAULTTONEAREST), &monitor);
  // If the popup would reach past the bottom of the monitor's work area, it is placed above the
  // combo with the same height.
  if (popup.bottom > monitor.rcWork.bottom) {
    popup = RECT{left, rc.top - height, right, rc.top};
    ::MapWindowPoints(parent, HWND_DESKTOP, reinterpret_cast<POINT*>(&popup), 2);
  }
  return popup;
}

void CComboWnd::Init(Combo* owner) {
  owner_ = owner;
  // The combo's selection is recorded before the popup is created.
  previous_selection_ = owner->GetCurSel();
  const RECT popup = ComputeDropRect(owner);
  HWND parent = owner->GetWindow()->GetHWND();
  HWND hwnd = Create(parent, L"", WS_POPUP, WS_EX_TOOLWINDOW, true, popup);
  if (hwnd == nullptr) {
    // On failure the owner's pointer is cleared in every case, so Activate sees that no popup
    // exists.
    if (Window::NoNativeWindowMade())
      delete this;
    owner->drop_window_ = nullptr;
    return;
  }
  // Creation may leave a layered popup sized by its skin; this one has none.
  ::SetWindowPos(hwnd, nullptr, popup.left, popup.top, popup.right - popup.left,
                 popup.bottom - popup.top, SWP_NOZORDER | SWP_NOACTIVATE);
  HWND top = hwnd;
  // The climb reaches the top-level ancestor; WM_NCACTIVATE with TRUE then keeps that window's
  // frame drawn as active while the popup holds the focus.
  while (HWND up = ::GetParent(top))
    top = up;
  ::ShowWindow(hwnd, SW_SHOW);
  ::SendMessageW(top, WM_NCACTIVATE, TRUE, 0);
}

void CComboWnd::ReleaseList() {
  if (root_box_ == nullptr || owner_ == nullptr)
    return;
  ListBox* list = owner_->GetListBox();
  // The list is only detached from the root box. Because the root box does not auto-destroy, the
  // list and its items survive.
  if (root_box_->GetItemIndex(list) >= 0)
    root_box_->RemoveAt(root_box_->GetItemIndex(list));
  // The whole subtree forgets this window, not just the list itself.
  list->SetWindow(nullptr, nullptr, false);
}

LRESULT CComboWnd::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      // The root box holds the borrowed list and does not own it.
      root_box_ = new Box(std::make_unique<Layout>());
      root_box_->SetAutoDestroy(false);
      if (owner_ != nullptr) {
        root_box_->Add(owner_->GetListBox());
        SetResourcePath(owner_->GetWindow()->GetResourcePath());
      }
      GetShadow()->SetShadowAttached(false);
      AttachDialog(root_box_);
      return 0;
    }
    case WM_CLOSE:
      if (owner_ != nullptr) {
        ReleaseList();
        // Giving the owner its own window and parent again returns the list's subtree to the
        // owner's window. SetPos then lays the combo out anew, and the focus goes back to it.
        owner_->SetWindow(owner_->GetWindow(), owner_->GetParent(), false);
        owner_->SetPos(owner_->GetPos(true));
        owner_->SetFocus();
      }
      break;
    case WM_KILLFOCUS:
      // Focus moving inside the popup is ignored. closing_ makes sure the close is posted only
      // once, however many WM_KILLFOCUS messages arrive.
      if (reinterpret_cast<HWND>(wparam) != GetHWND() && !closing_) {
        closing_ = true;
        ::PostMessageW(GetHWND(), WM_CLOSE, 0, 0);
        ReleaseList();
      }
      break;
    default:
      break;
  }
  // Once closing, messages skip the framework's handling and go straight to the previous window
  // procedure.
  if (!closing_) {
    bool handled = false;
    const LRESULT result = DoHandleMessage(message, wparam, lparam, handled);
    if (handled)
      return result;
  }
  return CallPreviousWindowProc(message, wparam, lparam);
}

void CComboWnd::OnFinalMessage(HWND hwnd) {
  if (owner_ != nullptr) {
    ReleaseList();
    // The owner is told the popup is gone before this object deletes itself; nothing may use this
    // object after the delete.
    owner_->drop_window_ = nullptr;
    owner_->Invalidate();
  }
  Window::OnFinalMessage(hwnd);
  delete this;
}

}  // namespace ui
