#ifndef UI_CONTROL_LIST_ELEMENT_H_
#define UI_CONTROL_LIST_ELEMENT_H_

#include "ui/control/checkbox.h"
#include "ui/control/list_owner.h"
#include "ui/core/box.h"

namespace ui {

// An item of a list box: a box that is a check box, knows its list and its index there, and is
// selected through the list. A click on an unselected item selects it.
class ListContainerElement : public CheckBoxTemplate<Box> {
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

 protected:
  int index_ = -1;
  IListOwner* owner_ = nullptr;
};

}  // namespace ui

#endif  // UI_CONTROL_LIST_ELEMENT_H_
