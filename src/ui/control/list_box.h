#ifndef UI_CONTROL_LIST_BOX_H_
#define UI_CONTROL_LIST_BOX_H_

#include <memory>
#include <string>

#include "ui/control/list_owner.h"
#include "ui/core/scrollable_box.h"
#ifdef UI_SETUP_BUILD
#include "ui/control/older/list_info.h"
#endif

namespace ui {

class ListContainerElement;

#ifdef UI_SETUP_BUILD
// The setup programs' build keeps the older list design: every IListItem (text labels as well as
// container elements) is an item, and the list describes how its items look in its ListInfo,
// filled from the "item..." attributes.
using ListBoxItem = IListItem;
#else
using ListBoxItem = ListContainerElement;
#endif

// A scrollable box of selectable items (ListContainerElement) with one current selection,
// keyboard and wheel navigation, and scrolling that keeps the selection in view. Other children
// may be added but take no part in selection. Sends "select" (30) with the new index in wParam and
// the previous one in lParam.
class ListBox : public ScrollableBox,
#ifdef UI_SETUP_BUILD
                public IListInfoSource,
#endif
                public IListOwner {
 public:
  explicit ListBox(std::unique_ptr<Layout> layout);

  // Box and ScrollableBox.
  bool DispatchEvent(EventArgs* event) override;
  void HandleEvent(EventArgs* event) override;
  bool ButtonDown(EventArgs* event) override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  bool SetItemIndex(Control* control, int index) override;
  bool Add(Control* control) override;
  bool AddAt(Control* control, int index) override;
  bool Remove(Control* control) override;
  bool RemoveAt(int index) override;
  void RemoveAll() override;
  bool GetListScrollPos(POINT* pos) const override;

  // IListOwner.
  int GetCurSel() const override { return current_; }
  bool SelectItem(int index, bool take_focus = false, bool trigger = true) override;
  void EnsureVisible(const RECT& item_rect) override;
  void StopScrollAnimation() override { ScrollableBox::StopScrollAnimation(); }

#ifdef UI_SETUP_BUILD
  ListInfo* GetListInfo() override { return &list_info_; }
  // The nearest visible and enabled list item (labels are items here, not only boxes).
  int FindSelectableItem(int index, bool forward) const override;
#endif

  // Scrolls the item of that name to the view's top; false when there is none or nothing to
  // scroll.
  virtual bool ScrollItemToTop(const std::wstring& name);
  // The first visible item whose bottom reaches the view's top, or null.
  virtual Control* GetTopItem();

  // Removes the item at |index|, renumbers the rest and moves the selection.
  bool RemoveItemAt(int index);
  bool IsScrollSelect() const { return scroll_select_; }
  void SetScrollSelect(bool on) { scroll_select_ = on; }

 protected:
  // Gives the elements from |from| to |to| (inclusive) their index in the child list.
  void RenumberItems(int from, int to);
  static ListBoxItem* AsItem(Control* control);

  bool scroll_select_ = false;
  int current_ = -1;
#ifdef UI_SETUP_BUILD
  ListInfo list_info_;
#endif
};

// List boxes with a vertical, horizontal or tile layout.
class VListBox : public ListBox {
 public:
  VListBox();
};

class HListBox : public ListBox {
 public:
  HListBox();
};

class TileListBox : public ListBox {
 public:
  TileListBox();
};

}  // namespace ui

#endif  // UI_CONTROL_LIST_BOX_H_
