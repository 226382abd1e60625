#ifndef UI_CONTROL_LIST_ELEMENT_H_
#define UI_CONTROL_LIST_ELEMENT_H_

#include "ui/control/checkbox.h"
#include "ui/control/list_owner.h"
#include "ui/core/box.h"
#ifdef UI_SETUP_BUILD
#include "ui/control/older/list_info.h"
#endif

namespace ui {

// An item of a list box: a box that is a check box, knows its list and its index there, and is
// selected through the list. A click on an unselected item selects it.
// In the setup programs' build it is also an item of the older list design (IListItem; the
// accessors below implement it there): its background and text come from its owner's ListInfo.
class ListContainerElement : public CheckBoxTemplate<Box>
#ifdef UI_SETUP_BUILD
    , public IListItem
#endif
{
 public:
  // End ellipsis, no clipping, single line, vertically centred, left aligned.
  static constexpr UINT kListElementTextStyle = 0x8124;

  ListContainerElement();

  void SetVisibleAnimated(bool visible) override;
  void HandleEvent(EventArgs* event) override;
  // Selecting asks the owner; deselecting happens only through the owner.
  void SetSelected(bool selected, bool trigger = false) override;
  bool IsSelectableItem() const override { return true; }

  // Sets the flag as the owner's selection says, without asking the owner back.
  void SetSelectedByOwner(bool selected) { selected_ = selected; }
  IListOwner* GetOwner() const { return owner_; }
  void SetOwner(IListOwner* owner) { owner_ = owner; }
  int GetIndex() const { return index_; }
  void SetIndex(int index) { index_ = index; }
  void InvokeDoubleClickEvent();

#ifdef UI_SETUP_BUILD
  bool IsSelected() const override { return selected_; }
  // Selects or unselects through the owner (SelectListItem).
  bool Select(bool select, bool notify) override;
  void DrawItemText(HDC dc, const RECT& rect) override;
  // The colour DrawItemText uses in the item's current state.
  DWORD GetItemTextColor() const;
  // The owner's item background under the element's own, and the text in the owner's look.
  void PaintBkColor(HDC dc) override;
  void PaintText(HDC dc) override;
#endif

 protected:
  int index_ = -1;
  IListOwner* owner_ = nullptr;
};

}  // namespace ui

#endif  // UI_CONTROL_LIST_ELEMENT_H_
